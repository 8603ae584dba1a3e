# cmake -DCPACK=cpack -DCONFIG=<build>/CPackConfig.cmake -DOUT=<empty dir>
#       -DLINTIAN=lintian -DTOOLS=dpkg-shlibdeps:file -DLICENSE=<LICENSE>
#       [-DPAGE=<the page>] -P this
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

# The copyright file in Debian's machine-readable format, with the terms of
# LICENSE whole: the last paragraph's lines, each without the blank that
# indents it (and " ." the empty line), are the licence after its
# copyright line.
execute_process(COMMAND dpkg-deb --fsys-tarfile ${deb}
  COMMAND tar -xO ./usr/share/doc/pairplot/copyright
  OUTPUT_VARIABLE copyright RESULT_VARIABLE failed)
file(READ ${LICENSE} licence)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]+\n\n" "" terms "${licence}")
set(format "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
string(FIND "${copyright}" "\nLicense: Expat\n " last REVERSE)
if(failed OR NOT copyright MATCHES "^${format}" OR terms STREQUAL licence OR last EQUAL -1)
  message(FATAL_ERROR "${deb}'s copyright file is not in Debian's format with the MIT terms:\n"
    "${copyright}")
endif()
math(EXPR last "${last} + 16")
string(SUBSTRING "${copyright}" ${last} -1 body)
# A line of blanks alone, or an empty one, would end the paragraph.
string(REGEX REPLACE "\n$" "" lines "${body}")
if(lines MATCHES "(^|\n) *(\n|$)" OR NOT lines MATCHES "^ ")
  message(FATAL_ERROR "${deb}'s copyright file has a licence line that is not indented text"
    " or \" .\":\n${copyright}")
endif()
string(REPLACE "\n .\n" "\n\n" body "\n${body}")
string(REPLACE "\n " "\n" body "${body}")
string(SUBSTRING "${body}" 1 -1 body)
if(NOT body STREQUAL terms)
  message(FATAL_ERROR "${deb}'s copyright file does not hold the terms of ${LICENSE}:\n"
    "${body}\n---- instead of\n${terms}")
endif()
if(NOT copyright MATCHES "\nCopyright: 20[0-9-]+ the Pairplotter developers\n")
  message(FATAL_ERROR "${deb}'s copyright file names no copyright:\n${copyright}")
endif()

# No error and no warning, but the one every first upload draws for a
# changelog that closes no bug report.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning
  --suppress-tags initial-upload-closes-no-bugs ${deb}
  RESULT_VARIABLE failed OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(failed)
  message(FATAL_ERROR "lintian finds errors or warnings in ${deb}:\n${report}")
endif()
message(STATUS "lintian:\n${report}")
