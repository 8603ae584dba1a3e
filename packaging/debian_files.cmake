# Run by cpack on the staged files of the Debian package, before they are
# packed (CPACK_PRE_BUILD_SCRIPTS). Debian's policy wants the manual pages
# and the changelog compressed with gzip -9n, and the copyright file beside
# the documentation.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "no staged documentation at ${doc}")
endif()

file(COPY "${CPACK_PAIRPLOT_PACKAGING_DIR}/copyright" DESTINATION "${doc}")
file(COPY "${CPACK_PAIRPLOT_PACKAGING_DIR}/changelog.Debian" DESTINATION "${doc}")
file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${doc}/changelog.Debian")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
