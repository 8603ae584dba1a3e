#pragma once
// A stand-in for Emscripten's header, so that the page's entry
// (app/page_main.cpp) builds on Linux with the project's warnings, is read
// by clang-tidy and is run by the tests. Only what that entry uses: the mark
// that keeps an exported function in the program, as Emscripten's own
// header defines it.
#define EMSCRIPTEN_KEEPALIVE __attribute__((used))
