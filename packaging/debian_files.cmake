# Run by cpack on the staged files of the Debian package, before they are
# packed (CPACK_PRE_BUILD_SCRIPTS). Debian's policy wants the manual pages
# and the changelog compressed with gzip -9n, and the copyright file beside
# the documentation, here in Debian's machine-readable format, made from
# the licence at the top of the source.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "no staged documentation at ${doc}")
endif()
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The licence's copyright line and its terms, each line of the terms
# indented by one blank and an empty line written " .", as the format has
# them. Debian's format calls the MIT licence "Expat".
function(pairplot_write_copyright licence output)
  file(READ "${licence}" text)
  if(NOT text MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "${licence} is not the MIT licence with one copyright line")
  endif()
  set(holders "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  file(WRITE "${output}"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Pairplotter\n"
    "Upstream-Contact: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holders}\n"
    "License: Expat\n"
    "\n"
    "License: Expat\n"
    " ${terms}\n")
  file(CHMOD "${output}" PERMISSIONS ${readable})
endfunction()
pairplot_write_copyright("${CPACK_PAIRPLOT_LICENSE}" "${doc}/copyright")

file(COPY "${CPACK_PAIRPLOT_PACKAGING_DIR}/changelog.Debian" DESTINATION "${doc}"
  FILE_PERMISSIONS ${readable})
file(GLOB pages "${usr}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${doc}/changelog.Debian")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
