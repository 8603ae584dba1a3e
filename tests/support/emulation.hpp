#pragma once
// A cross build's tests run on an emulator of the target processor
// (qemu-user, which ctest puts in front of each test program; the programs
// the tests start have it in front through their wrappers). What needs
// this machine's own terminals, windows or terminal emulators to talk to
// the program is out of reach there.

namespace pairplot::testing {

bool underEmulation();

}  // namespace pairplot::testing

// For tests that drive the program through this machine's terminals,
// windows or terminal emulators.
#define PAIRPLOT_SKIP_UNDER_EMULATION(what)                                               \
  do {                                                                                    \
    if (::pairplot::testing::underEmulation()) {                                          \
      GTEST_SKIP() << "skipped under processor emulation: " << (what)                     \
                   << " cannot reach a program run by qemu-user (runs in native builds)"; \
    }                                                                                     \
  } while (false)
