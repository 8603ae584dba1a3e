#pragma once
// Bit patterns in the form the tests compare them: 8 upper-case hex digits,
// so a failure shows both patterns in full.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pairplot::testing {

inline std::string hex32(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "%08" PRIX32, bits);
  return text;
}

}  // namespace pairplot::testing
