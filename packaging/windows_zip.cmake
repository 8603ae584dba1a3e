# Run by cpack after it made the Windows zip (CPACK_POST_BUILD_SCRIPTS): the
# zip written again in an order and with times that do not depend on the
# machine (packaging/ordered_zip.py), at the time packaging/package_time.cmake
# chose.
if(NOT CPACK_PAIRPLOT_PYTHON)
  message(FATAL_ERROR "python3 is needed to order the zip (scripts/setup cross windows installs it)")
endif()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_PAIRPLOT_PYTHON}" "${CPACK_PAIRPLOT_ORDERED_ZIP}"
                          "${zip}" "$ENV{SOURCE_DATE_EPOCH}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the zip ${zip} could not be written in order")
  endif()
endforeach()
