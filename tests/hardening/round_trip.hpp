#pragma once
// Single-precision values printed with 9 significant digits and read back by
// the program's number conversion: 9 digits single out every single, so the
// text must come back as the same 32 bits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/number_text.hpp"

namespace pairplot::testing {

// Infinities and NaNs print as "inf" and "nan", which are no number texts.
inline bool isFiniteSinglePattern(std::uint32_t bits) {
  return (bits & 0x7F800000u) != 0x7F800000u;
}

// The bits the program stores for the value printed from `bits`.
inline std::uint32_t roundTripped(std::uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  ErrorState errors;
  float stored = 0.0f;
  storeSingle(errors, convertNumber(Text(text, static_cast<std::size_t>(length))), stored);
  std::uint32_t storedBits = 0;
  std::memcpy(&storedBits, &stored, sizeof storedBits);
  return errors.pendingError == 0 ? storedBits : ~bits;
}

struct RoundTripResult {
  std::uint64_t checked = 0;
  std::uint64_t failed = 0;
  std::vector<std::uint32_t> firstFailures;  // up to 10 patterns
};

// Every finite pattern first, first + stride, ... below `end`.
inline RoundTripResult roundTripPatterns(std::uint64_t first, std::uint64_t end,
                                         std::uint64_t stride) {
  RoundTripResult result;
  for (std::uint64_t pattern = first; pattern < end; pattern += stride) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    if (!isFiniteSinglePattern(bits)) continue;
    ++result.checked;
    if (roundTripped(bits) != bits) {
      ++result.failed;
      if (result.firstFailures.size() < 10) result.firstFailures.push_back(bits);
    }
  }
  return result;
}

}  // namespace pairplot::testing
