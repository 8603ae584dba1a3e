#pragma once
// Text to the Windows console. The program's bytes are UTF-8; the console is
// written in UTF-16 (WriteConsoleW), so its code page is never changed and
// needs no restoring.
//
// The console's control handler runs on a thread of its own, while the
// program may be writing: the gate lets the handler give the console back
// and close it to the program, so nothing the program sends afterwards (a
// picture half drawn) lands on the screen the user has been given back.
#include <mutex>
#include <string_view>

namespace pairplot {

struct ConsoleOutputGate {
  std::mutex lock;
  bool closed = false;  // the console has been given back for good
};

// The one gate of the process's one console.
ConsoleOutputGate& consoleOutputGate();

// Writes every character; false when the console refuses them. The caller
// holds the gate.
bool writeToConsole(void* output, std::string_view utf8);

}  // namespace pairplot
