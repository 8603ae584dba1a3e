# Run by cpack after it made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# the package made again from its own files by dpkg-deb, Debian's own tool.
# cpack's archive gives its members the permissions of the umask of the one
# who builds; dpkg-deb gives them fixed ones, the owner root and the time
# SOURCE_DATE_EPOCH (packaging/package_time.cmake), so the bytes depend
# only on the files.
find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
  message(FATAL_ERROR "dpkg-deb is needed to make the Debian package (Debian package dpkg)")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/package-tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${dpkg_deb}" --raw-extract "${deb}" "${tree}"
    RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(NOT failed)
    execute_process(COMMAND "${dpkg_deb}" --root-owner-group --build "${tree}" "${deb}"
      RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
  endif()
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not make ${deb} again:\n${why}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
