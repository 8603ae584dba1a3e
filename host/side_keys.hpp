#pragma once
// A second place keys come from while a window shows the graph: the
// terminal the program was started from. From begin() to end() the terminal
// is raw, so nothing typed there is echoed over the user's screen; at end()
// what was typed and not read is thrown away, so nothing is left for the
// shell, and the terminal's settings are as they were found.
#include "platform/keyboard.hpp"

namespace pairplot {

class SideKeys {
 public:
  virtual ~SideKeys() = default;
  virtual void begin() = 0;
  // Waits at most timeoutMs (0: not at all) for keys and pushes each into
  // the store.
  virtual void read(Keyboard& keyboard, int timeoutMs) = 0;
  virtual void end() = 0;
};

}  // namespace pairplot
