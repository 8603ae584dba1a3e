#pragma once
// How the host names the user's terminal and keeps its settings. On Linux
// the terminal is a file descriptor with termios settings; on Windows it is
// the console, reached through its input and output handles, whose settings
// are the modes of the two and the cursor's shape.
#ifdef _WIN32

namespace pairplot {

struct TerminalHandle {
  void* input = nullptr;   // CONIN$
  void* output = nullptr;  // CONOUT$
};

struct TerminalSettings {
  unsigned long inputMode = 0;
  unsigned long outputMode = 0;
  unsigned long cursorSize = 25;  // percent of the cell
  bool cursorVisible = true;
};

}  // namespace pairplot

#else

#include <termios.h>

namespace pairplot {

using TerminalHandle = int;
using TerminalSettings = termios;

}  // namespace pairplot

#endif
