#pragma once
// The interrupt of the Windows build: Ctrl-C or Ctrl-Break, typed at the
// console or into the window, ends the run as Windows ends a console
// program, with STATUS_CONTROL_C_EXIT, the console given back first.

namespace pairplot {

[[noreturn]] void interruptRun();

}  // namespace pairplot
