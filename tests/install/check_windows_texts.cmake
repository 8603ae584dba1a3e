# cmake -DUNZIPPED=<the zip's folder, unzipped> -P this
#
# The zip's texts are Windows text files: README.txt, examples\README.txt
# and LICENSE.txt end every line with CR LF and hold no CR or LF alone; the
# two READMEs speak of Windows' shells only, with no command or syntax that
# only a POSIX shell knows.
set(texts README.txt examples/README.txt LICENSE.txt)
set(failed FALSE)
foreach(name IN LISTS texts)
  set(path "${UNZIPPED}/${name}")
  if(NOT EXISTS "${path}")
    message(SEND_ERROR "the zip has no ${name}")
    set(failed TRUE)
    continue()
  endif()
  # file(READ) leaves out every CR: the line ends are read as bytes, in
  # hexadecimal, one byte a word. Each CR LF taken away, no CR (0d) and no
  # LF (0a) may be left, and the last line has its end too.
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  string(REPLACE "0d 0a " "" bare "${bytes}")
  if(bare MATCHES "(^| )0[ad] " OR NOT bytes MATCHES "0d 0a $")
    message(SEND_ERROR "the zip's ${name} has a line that does not end in CR LF")
    set(failed TRUE)
  endif()
  file(READ "${path}" text)
  if(name STREQUAL "LICENSE.txt")
    if(NOT text MATCHES "^MIT License\n")
      message(SEND_ERROR "the zip's LICENSE.txt is not the MIT licence")
      set(failed TRUE)
    endif()
    continue()
  endif()
  # What only a POSIX shell or a Linux system has: sed, unix2dos and its
  # package, export, a command substitution, /dev/, a NAME=value before a
  # command (cmd and PowerShell set a variable with set and $env:), and the
  # examples named with a slash.
  set(posix
    "(^|[^A-Za-z])sed[ \t]" "unix2dos" "dos2unix" "(^|\n)[ \t]*export[ \t]" "\\$\\("
    "/dev/" "(^|\n)[ \t]*[A-Za-z_][A-Za-z0-9_]*=[^ \t\n]*[ \t]+[^ \t\n]"
    "examples/")
  foreach(pattern IN LISTS posix)
    if(text MATCHES "${pattern}")
      string(STRIP "${CMAKE_MATCH_0}" shown)
      message(SEND_ERROR "the zip's ${name} speaks a POSIX shell: '${shown}'")
      set(failed TRUE)
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "the zip's texts are not Windows' (above)")
endif()
message(STATUS "the zip's README.txt, examples\\README.txt and LICENSE.txt are Windows texts")
