# cmake -DGROFF=... -DPAGE=docs/pairplot.1 -DSOURCES=<source dir> -P this
if(NOT GROFF)
  message("groff is not installed (scripts/setup test installs it)")
  cmake_language(EXIT 77)
endif()

# man -l renders with groff; -ww turns every warning on, -z drops the output.
execute_process(COMMAND ${GROFF} -ww -z -man ${PAGE}
  RESULT_VARIABLE failed ERROR_VARIABLE warnings)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -ww -z -man ${PAGE}:\n${warnings}")
endif()

file(READ ${PAGE} page)
foreach(section NAME SYNOPSIS DESCRIPTION "DATA FILE FORMAT" ENVIRONMENT "EXIT STATUS"
                FILES EXAMPLES NOTES)
  if(NOT page MATCHES "\n\\.SH \"?${section}\"?\n")
    message(FATAL_ERROR "${PAGE} has no ${section} section")
  endif()
endforeach()

# Every PAIRPLOT_ setting that the program's sources name is an entry of
# ENVIRONMENT (a .TP tag there), and so are the two the DOS program read.
string(REGEX MATCH "\n\\.SH ENVIRONMENT\n.*\n\\.SH EXIT STATUS\n" environment "${page}")
file(GLOB_RECURSE sources ${SOURCES}/app/*.cpp ${SOURCES}/host/*.cpp ${SOURCES}/driver/*.cpp
     ${SOURCES}/data/*.cpp ${SOURCES}/graph/*.cpp ${SOURCES}/platform/*.cpp)
set(settings VGA CGASNOWCHK)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "\"PAIRPLOT_[A-Z_]+")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "\"PAIRPLOT_[A-Z_]+" names "${line}")
    foreach(name IN LISTS names)
      string(SUBSTRING ${name} 1 -1 name)
      list(APPEND settings ${name})
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES settings)
foreach(setting IN LISTS settings)
  if(NOT environment MATCHES "\n\\.TP\n\\.B ${setting}\n")
    message(FATAL_ERROR "${PAGE}: ENVIRONMENT does not describe ${setting}")
  endif()
endforeach()
message(STATUS "documented: ${settings}")
