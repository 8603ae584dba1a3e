# Puts the page together into one file: the HTML with its style, its own
# script, and the worker's script (the engine's script, the program's
# WebAssembly as base64 text, then the worker's message handling) in an
# inert script element that the page turns into its worker; the licence
# (LICENSE at the top of the source) in a comment at its head, as the page
# goes about on its own.
#   cmake -DPAGE_DIR=... -DENGINE=engine.js -DENGINE_WASM=engine.wasm
#         -DOUTPUT=pairplot.html -P assemble.cmake
file(READ "${PAGE_DIR}/pairplot.html" page)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../../LICENSE" licence)
file(READ "${PAGE_DIR}/page.css" style)
file(READ "${PAGE_DIR}/page.js" script)
file(READ "${PAGE_DIR}/worker.js" worker)
file(READ "${ENGINE}" engine)
execute_process(COMMAND base64 -w 0 "${ENGINE_WASM}" OUTPUT_VARIABLE wasm RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 could not read ${ENGINE_WASM}")
endif()
set(engine "${engine}\nconst engineWasmBase64 = '${wasm}';\n${worker}")
foreach(part script engine)
  # Inside a script element only this sequence can end it early.
  string(FIND "${${part}}" "</script" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "the page's ${part} holds </script, which would end its element")
  endif()
endforeach()
# An HTML comment ends at its first "--".
string(FIND "${licence}" "--" found)
if(NOT found EQUAL -1)
  message(FATAL_ERROR "the licence holds --, which would end the page's comment early")
endif()
string(STRIP "${licence}" licence)
foreach(slot licence style script engine)
  string(FIND "${page}" "@${slot}@" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "pairplot.html has no @${slot}@")
  endif()
  string(REPLACE "@${slot}@" "${${slot}}" page "${page}")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
