# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the time every
# file of the package or the zip is given, and the time the strip of the
# Windows programs writes into their headers, is SOURCE_DATE_EPOCH. When
# the caller has not set it, it is the time of the source's last commit,
# or, in a source without its history, the date of the Debian changelog's
# entry, as Debian's own builds take it.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  return()
endif()

set(source "${CPACK_PAIRPLOT_SOURCE_DIR}")
set(epoch "")
# The history only of this source, not of a repository it was unpacked in.
execute_process(COMMAND git -C "${source}" rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
if(NOT failed AND top)
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${source}" real_source)
  if(top STREQUAL real_source)
    execute_process(COMMAND git -C "${source}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  file(STRINGS "${source}/packaging/changelog.Debian" trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- [^>]*>  " "" date "${trailer}")
  execute_process(COMMAND date -u -d "${date}" +%s
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for the package's files: set SOURCE_DATE_EPOCH")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
