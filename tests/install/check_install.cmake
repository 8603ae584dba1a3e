# cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -DEXAMPLES=<examples>
#       [-DPAGE=<the page, installed when it was built>]
#       [-DEMULATOR=<a cross build's emulator script>] -P this
set(run)
if(EMULATOR)
  set(run sh ${EMULATOR})
endif()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

file(GLOB examples RELATIVE ${EXAMPLES} ${EXAMPLES}/*)
list(TRANSFORM examples PREPEND share/doc/pairplot/examples/)
set(expected bin/pairplot bin/pairplot-numbers share/man/man1/pairplot.1
    share/man/man1/pairplot-numbers.1 ${examples})
if(PAGE AND EXISTS ${PAGE})
  list(APPEND expected share/doc/pairplot/pairplot.html)
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The installed program runs from where it was put: the usage screen, shown
# in memory and copied to standard error.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PAIRPLOT_DISPLAY=none ${run} ${PREFIX}/bin/pairplot ?
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE shown
  INPUT_FILE /dev/null)
if(NOT shown MATCHES "PAIRPLOT filename")
  message(FATAL_ERROR "installed pairplot ?: status ${status}, output '${output}', error '${shown}'")
endif()
file(WRITE ${PREFIX}/number.txt "1.5\n")
execute_process(COMMAND ${run} ${PREFIX}/bin/pairplot-numbers
  RESULT_VARIABLE status OUTPUT_VARIABLE output INPUT_FILE ${PREFIX}/number.txt)
if(NOT output STREQUAL "3FC00000\n")
  message(FATAL_ERROR "installed pairplot-numbers: status ${status}, output '${output}'")
endif()
