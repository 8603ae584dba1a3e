/*
 * Fixes the answer at compile time through a macro; nothing is detected at run time.
 */
#include "tests/support/emulation.hpp"

namespace pairplot::testing {

bool underEmulation() {
#if defined(PAIRPLOT_UNDER_EMULATION)
  return true;
#else
  return false;
#endif
}

}  // namespace pairplot::testing
