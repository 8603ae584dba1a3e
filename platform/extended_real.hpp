#pragma once
// The 80-bit extended real of the x87 coprocessor: sign, 15-bit exponent biased
// by 16383, 64-bit significand with an explicit leading bit, rounded to nearest,
// ties to even. On x86-64 `long double` is exactly this format and the hardware
// computes it; elsewhere (or when PAIRPLOT_SOFT_EXTENDED is defined) the
// software type computes the same bits. The program's own code uses only the
// four operations, unary minus, comparisons and the helpers below, which both
// types provide under the same names.
#include <cfloat>
#include <cstdint>
#include <optional>

#include "platform/soft_extended_real.hpp"

#if !defined(PAIRPLOT_SOFT_EXTENDED) && LDBL_MANT_DIG != 64
#define PAIRPLOT_SOFT_EXTENDED 1
#endif

#if defined(PAIRPLOT_SOFT_EXTENDED)

namespace pairplot {

inline constexpr bool extendedRealIsSoftware = true;
using ExtendedReal = SoftExtendedReal;

inline ExtendedReal extendedFromUnsigned(std::uint64_t value) {
  return SoftExtendedReal::fromUnsigned(value);
}
inline ExtendedReal extendedFromInteger(std::int32_t value) {
  return SoftExtendedReal::fromInteger(value);
}
inline ExtendedReal extendedFromSingle(float value) { return SoftExtendedReal::fromSingle(value); }

// Rounds to single precision, nearest, ties to even. Values at or beyond the
// single overflow threshold are the caller's to refuse first.
inline float roundToSingle(ExtendedReal value) { return value.toSingle(); }

// True when storing `value` into a single overflows: its magnitude is at least
// halfway between the largest single and 2^128. NaN is not a magnitude: false.
inline bool overflowsSingle(ExtendedReal value) { return value.overflowsSingle(); }

// The x87's store of a real into a 16-bit integer in round-to-nearest mode:
// halves go to the even neighbour. A value outside the 16-bit range, or a NaN,
// is an invalid operation: the result is empty.
inline std::optional<std::int16_t> roundHalfEvenToInt16(ExtendedReal value) {
  return value.roundHalfEvenToInt16();
}

inline bool signBit(ExtendedReal value) { return value.negative(); }

}  // namespace pairplot

#else

#include <cmath>

namespace pairplot {

static_assert(LDBL_MANT_DIG == 64, "the hardware ExtendedReal needs the x87 80-bit long double");
inline constexpr bool extendedRealIsSoftware = false;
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
    // fistp in the default mode: nearest, ties to even. (nearbyint gives the
    // same value at many times the cost, saving and restoring the whole
    // floating-point environment; a cast would switch the control word to
    // truncation and back around every store.)
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  // The store itself, inline: lrint would be a call into the maths library
  // for the same instruction.
  std::int32_t rounded;
  __asm__("fistpl %0" : "=m"(rounded) : "t"(value) : "st");
  return static_cast<std::int16_t>(rounded);
#else
  return static_cast<std::int16_t>(std::lrint(value));
#endif
}

inline bool signBit(ExtendedReal value) { return std::signbit(value); }

}  // namespace pairplot

#endif
