#pragma once
// The 80-bit extended real of the x87 coprocessor: sign, 15-bit exponent biased
// by 16383, 64-bit significand with an explicit leading bit, rounded to nearest,
// ties to even. On x86-64 `long double` is exactly this format.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

namespace pairplot {

static_assert(LDBL_MANT_DIG == 64, "ExtendedReal needs the x87 80-bit long double");
using ExtendedReal = long double;

inline ExtendedReal extendedFromUnsigned(std::uint64_t value) {
  return static_cast<ExtendedReal>(value);
}
inline ExtendedReal extendedFromInteger(std::int32_t value) {
  return static_cast<ExtendedReal>(value);
}
inline ExtendedReal extendedFromSingle(float value) { return static_cast<ExtendedReal>(value); }

// Rounds to single precision, nearest, ties to even. Values at or beyond the
// single overflow threshold are the caller's to refuse first.
inline float roundToSingle(ExtendedReal value) { return static_cast<float>(value); }

// True when storing `value` into a single overflows: its magnitude is at least
// halfway between the largest single and 2^128. NaN is not a magnitude: false.
inline bool overflowsSingle(ExtendedReal value) {
  constexpr ExtendedReal threshold = 0x1p128L - 0x1p103L;
  return value >= threshold || value <= -threshold;
}

// The x87's store of a real into a 16-bit integer in round-to-nearest mode:
// halves go to the even neighbour. A value outside the 16-bit range, or a NaN,
// is an invalid operation: the result is empty.
inline std::optional<std::int16_t> roundHalfEvenToInt16(ExtendedReal value) {
  if (!(value >= -32768.5L && value < 32767.5L)) return std::nullopt;
  const ExtendedReal rounded = std::nearbyint(value);  // default mode: nearest, ties to even
  return static_cast<std::int16_t>(rounded);
}

inline bool signBit(ExtendedReal value) { return std::signbit(value); }

}  // namespace pairplot
