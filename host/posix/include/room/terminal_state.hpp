#pragma once
// The terminal as POSIX has it: a file descriptor, with termios settings.
// The build puts this room's include/ folder on the include path, so the
// host-neutral terminal headers name these types and find them here.
#include <termios.h>

namespace pairplot {

using TerminalHandle = int;
using TerminalSettings = termios;

// What the terminal device keeps beyond what every host's keeps: nothing,
// the descriptor and its settings say it all.
struct TerminalDeviceState {};

// What the signals keep beyond what every host's keep: nothing, a resize is
// told by its own signal.
struct TerminalSignalsState {};

}  // namespace pairplot
