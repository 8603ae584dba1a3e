#pragma once
// The decimal form nearly every data line holds, converted and stored without
// leaving the caller: an optional sign and up to 15 digits with or without a
// point, read from one block of padded storage and scaled by one double
// division. Anything else is left to the general conversion.
#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "data/byte_blocks.hpp"
#include "data/padded_text.hpp"

namespace pairplot::plain_decimal {

// Powers of ten that a double holds exactly (5^16 fits in its 53 bits).
inline constexpr std::array<double, 17> exactDoublePowers = [] {
  std::array<double, 17> powers{};
  double power = 1.0;
  for (double& entry : powers) {
    entry = power;
    power *= 10.0;
  }
  return powers;
}();

// The decimal form most data lines hold, read from one block: an optional
// sign, then up to 15 digits with or without a point, not all zeros, and no
// exponent after them. Gives the digits as the first of 16 (the value x
// 10^(16 - digits)), the power of ten that divides that (16 less the digits
// before the point) and the sign; false for any other text, which the general
// scan reads instead.
inline bool scanPlainDecimal(PaddedText text, std::uint64_t& sixteenDigits,
                                                    int& divisorPower, bool& negative) {
  const char* p = text.data();
  const char first = text.empty() ? '\0' : *p;
  negative = first == '-';
  // Without a branch: the sign of the y values is as random as the data.
  const auto signLength = static_cast<std::size_t>(negative | (first == '+'));
  p += signLength;
  const std::size_t length = text.size() - signLength;
  const std::uint32_t inText = firstBytesMask(length);
  const std::uint32_t digitMask = digitBytes(p) & inText;
  const int integerDigits = std::countr_one(digitMask);
  const bool point = ((pointBytes(p) & inText) >> integerDigits & 1u) != 0;
  const int fractionStart = integerDigits + (point ? 1 : 0);
  const int fractionDigits = point ? std::countr_one(digitMask >> fractionStart) : 0;
  const auto end = static_cast<std::size_t>(fractionStart + fractionDigits);
  if (end >= blockLength || integerDigits + fractionDigits == 0) return false;
  const int terminator = end < length ? (static_cast<unsigned char>(p[end]) | 0x20) : 0;
  if (terminator == 'e' || terminator == 'd') return false;
  sixteenDigits = valueAsSixteenDigits(p, integerDigits, integerDigits + fractionDigits);
  divisorPower = 16 - integerDigits;
  return sixteenDigits != 0;
}

// Stores the single that scaling and storing the plain decimal give, found
// with one double division where that is sure to give the same bits; false
// where it is not.
//
// The decimal value v is sixteenDigits / 10^divisorPower, and both are exact
// in a double (sixteenDigits is 10 times a number below 10^15, 5 times which
// still fits in 53 bits), so the quotient is v rounded once, like the
// extended result, only to 53 bits instead of 64. The two roundings to single
// can part only where v lies within half an extended unit of a midpoint
// between two singles: the extended result is then the midpoint itself. Any
// such v rounds to that midpoint in a double too, and a double that is no
// midpoint lies on the same side of every midpoint as v. So unless the
// quotient is exactly a midpoint, converting it to single gives what the
// extended route gives. Its magnitude, between 10^-15 and 10^15, keeps it a
// normal single.
inline bool storeByDoubleRoute(std::uint64_t sixteenDigits, int divisorPower,
                                                      bool negative, float& destination) {
  // Doubles must be rounded as doubles, not kept in extended registers.
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  const double value = static_cast<double>(sixteenDigits) /
                       exactDoublePowers[static_cast<std::size_t>(divisorPower)];
  // A single keeps 23 of the double's 52 fraction bits; a midpoint between
  // two singles has the next bit set and all below it clear.
  constexpr std::uint64_t belowSingle = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t midpoint = std::uint64_t{1} << 28;
  if ((std::bit_cast<std::uint64_t>(value) & belowSingle) == midpoint) return false;
  const auto single = static_cast<float>(value);
  destination = negative ? -single : single;
  return true;
}

// Stores the single of a plain decimal text; false, with nothing stored,
// for any other text or where the double route is not sure.
inline bool storePlainDecimal(PaddedText text, float& destination) {
  std::uint64_t sixteenDigits = 0;
  int divisorPower = 0;
  bool negative = false;
  return scanPlainDecimal(text, sixteenDigits, divisorPower, negative) &&
         storeByDoubleRoute(sixteenDigits, divisorPower, negative, destination);
}

}  // namespace pairplot::plain_decimal
