#pragma once
// A cross build's tests run on an emulator of the target processor
// (qemu-user, which ctest puts in front of each test program). A program the
// tests start themselves needs the same emulator in front of it, and what
// needs this machine's own terminals, windows or terminal emulators to talk
// to the program is out of reach there.
#include <string>
#include <vector>

namespace pairplot::testing {

// The words that run a program built for the target on this machine, before
// the program's own: none in a native build.
const std::vector<std::string>& emulatorCommand();

inline bool underEmulation() { return !emulatorCommand().empty(); }

// `command` (a program built here and its arguments) with the emulator in front.
std::vector<std::string> emulated(std::vector<std::string> command);

}  // namespace pairplot::testing

// For tests that drive the program through this machine's terminals,
// windows or terminal emulators.
#define PAIRPLOT_SKIP_UNDER_EMULATION(what)                                               \
  do {                                                                                    \
    if (::pairplot::testing::underEmulation()) {                                          \
      GTEST_SKIP() << "skipped under processor emulation: " << what                       \
                   << " cannot reach a program run by qemu-user (runs in native builds)"; \
    }                                                                                     \
  } while (false)
