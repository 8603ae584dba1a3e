#pragma once
// The terminal as Windows has it: the console, reached through its input
// and output handles (CONIN$, CONOUT$), whose settings are the modes of the
// two and the cursor's shape. The build puts this room's include/ folder on
// the include path, so the host-neutral terminal headers name these types
// and find them here. The handles are HANDLEs, kept as void* so that no
// header needs windows.h.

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

// What the console device keeps beyond what every host's terminal keeps.
struct TerminalDeviceState {
  // Escape sequences are turned on in the console with the first one sent.
  bool sequencesOn = false;
  // The console accepted the terminal input mode: keys come as the bytes a
  // terminal sends.
  bool terminalInput = false;
  // The first half of a character whose second has not been read yet.
  wchar_t heldSurrogate = 0;
};

// What the console's signals keep: the console window's size last seen,
// columns and rows packed, as the console tells of a resize by no event of
// its own that every console sends.
struct TerminalSignalsState {
  int windowSize = 0;
};

}  // namespace pairplot
