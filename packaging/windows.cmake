# cpack -G ZIP in the Windows build: pairplot-1.0-win64.zip, one folder of
# that name holding the two programs, a README and the licence as Windows
# text files, and the examples with a README of their own, to unzip
# anywhere and run from there.

# A text file as Windows has them, every line ended by CR LF, made again
# whenever its source (LF line ends) changes.
function(pairplot_windows_text source output)
  file(READ "${source}" text)
  if(text MATCHES "\r")
    message(FATAL_ERROR "${source} holds a CR: its lines end in LF alone, the zip's in CR LF")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  set(written "")
  if(EXISTS "${output}")
    file(READ "${output}" written)
  endif()
  if(NOT written STREQUAL text)
    file(WRITE "${output}" "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

set(pairplot_windows_texts ${PROJECT_BINARY_DIR}/windows-texts)
pairplot_windows_text(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt
  ${pairplot_windows_texts}/README.txt)
pairplot_windows_text(${CMAKE_CURRENT_LIST_DIR}/windows/examples/README.txt
  ${pairplot_windows_texts}/examples/README.txt)
pairplot_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${pairplot_windows_texts}/LICENSE.txt)

install(FILES ${pairplot_windows_texts}/README.txt ${pairplot_windows_texts}/LICENSE.txt
  DESTINATION .)
# The examples' own README speaks of Linux (it is installed with them
# there): the zip has the Windows one instead.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
  PATTERN README.md EXCLUDE)
install(FILES ${pairplot_windows_texts}/examples/README.txt DESTINATION examples)

set(CPACK_PACKAGE_NAME pairplot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pairplot-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The zip's entries in the order of their names, each with the release's
# time and no owner (packaging/ordered_zip.py says why).
find_program(PAIRPLOT_PYTHON python3)
set(CPACK_PAIRPLOT_PYTHON ${PAIRPLOT_PYTHON})
set(CPACK_PAIRPLOT_ORDERED_ZIP ${CMAKE_CURRENT_LIST_DIR}/ordered_zip.py)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
set(CPACK_GENERATOR ZIP)
include(CPack)
