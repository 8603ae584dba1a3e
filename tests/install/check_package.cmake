# cmake -DCPACK=cpack -DCONFIG=<build>/CPackConfig.cmake -DOUT=<empty dir>
#       -DLINTIAN=lintian -DTOOLS=dpkg-shlibdeps:file [-DPAGE=<the page>] -P this
if(NOT LINTIAN OR TOOLS MATCHES "NOTFOUND")
  message("lintian, dpkg-shlibdeps or file is missing (scripts/setup test installs them)")
  cmake_language(EXIT 77)
endif()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(deb ${OUT}/pairplot_1.0-1_amd64.deb)
if(failed OR NOT EXISTS ${deb})
  message(FATAL_ERROR "cpack -G DEB did not make ${deb}:\n${output}")
endif()

execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
set(paths ./usr/bin/pairplot ./usr/bin/pairplot-numbers ./usr/share/man/man1/pairplot.1.gz
          ./usr/share/doc/pairplot/copyright ./usr/share/doc/pairplot/examples/sine.dat)
# The page is in the package when it was built (scripts/web).
if(PAGE AND EXISTS ${PAGE})
  list(APPEND paths ./usr/share/doc/pairplot/pairplot.html)
endif()
foreach(path IN LISTS paths)
  if(NOT contents MATCHES " ${path}\n")
    message(FATAL_ERROR "${deb} has no ${path}:\n${contents}")
  endif()
endforeach()

# The libraries the programs link come from dpkg-shlibdeps; SDL2, loaded
# only for a window, is recommended and never a dependency, and libsixel,
# the tests' reference for the program's own sixel encoder, is neither.
execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends)
execute_process(COMMAND dpkg-deb --field ${deb} Recommends OUTPUT_VARIABLE recommends)
if(NOT depends MATCHES "libc6 \\(>= " OR depends MATCHES "sdl" OR depends MATCHES "sixel")
  message(FATAL_ERROR "Depends: ${depends}")
endif()
if(NOT recommends MATCHES "libsdl2-2.0-0")
  message(FATAL_ERROR "Recommends: ${recommends}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error ${deb}
  RESULT_VARIABLE failed OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(failed)
  message(FATAL_ERROR "lintian finds errors in ${deb}:\n${report}")
endif()
message(STATUS "lintian:\n${report}")
