#pragma once
// The double route, the first of the number routes (data/number_text.hpp):
// the decimal form nearly every data line holds, converted and stored without
// leaving the caller. An optional sign and up to 15 digits with or without a
// point, read from one classification of the bytes of padded storage and
// scaled by one double multiplication. A data line's two numbers share one
// classification (storePlainPair); anything else is left to the next route.
#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "data/byte_blocks.hpp"
#include "data/padded_text.hpp"
#include "platform/bit_cast.hpp"

namespace pairplot::plain_decimal {

// 10^-n for 0 <= n <= 16, each the double nearest to it: 10^n is exact in a
// double (5^16 fits in its 53 bits), so one correctly rounded division
// gives it.
inline constexpr std::array<double, 17> reciprocalPowers = [] {
  std::array<double, 17> reciprocals{};
  double power = 1.0;
  for (double& entry : reciprocals) {
    entry = 1.0 / power;
    power *= 10.0;
  }
  return reciprocals;
}();

// Stores the single that scaling and storing the plain decimal give, found
// with one double multiplication where that is sure to give the same bits;
// false where it is not.
//
// The decimal value v is sixteenDigits / 10^divisorPower, sixteenDigits exact
// in a double (it is 10 times a number below 10^15, 5 times which still fits
// in 53 bits). The product q of sixteenDigits and the double nearest 10^-n
// carries two roundings of at most half a unit each, relative to 2^-53, so q
// lies within two units of its last place of v. The two roundings to single,
// extended (the reference) and from q, can part only where a midpoint between
// two singles lies within about two double units of q: the extended result
// rounds v within half an extended unit, so when every midpoint is more than
// four double units from q, v, its extended rounding and q all lie on the
// same side of each of them and round to the same single. A midpoint is a
// double whose bits below the single's are the next bit alone; between two
// binades no midpoint lies near, so the distance in units is the difference
// of those low bits. Nearer ones (about one value in 2^26) are left to the
// next route. The magnitude, between 10^-15 and 10^15, keeps q a normal
// single.
inline bool storeDoubleProduct(std::uint64_t sixteenDigits, int divisorPower, bool negative,
                               float& destination) {
  // Doubles must be rounded as doubles, not kept in extended registers.
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  const double value =
      static_cast<double>(sixteenDigits) * reciprocalPowers[static_cast<std::size_t>(divisorPower)];
  // A single keeps 23 of the double's 52 fraction bits; a midpoint between
  // two singles has the next bit set and all below it clear.
  constexpr std::uint64_t belowSingle = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t midpoint = std::uint64_t{1} << 28;
  constexpr std::uint64_t nearUnits = 4;
  const std::uint64_t lowBits = bitCast<std::uint64_t>(value) & belowSingle;
  if (lowBits - (midpoint - nearUnits) <= 2 * nearUnits) return false;
  const auto single = static_cast<float>(value);
  destination = negative ? -single : single;
  return true;
}

// The bytes of a line of up to 32 bytes, one bit a byte for each class that
// the split and the plain decimal form look at.
struct LineClasses {
  std::uint64_t digits, points, minus, plus, separators;
};

inline LineClasses classesOfShortLine(const char* p, std::size_t size) {
  const std::uint64_t inLine = (std::uint64_t{1} << size) - 1;
  const auto both = [&](auto classOf) {
    return (std::uint64_t{classOf(p)} | std::uint64_t{classOf(p + blockLength)} << blockLength) &
           inLine;
  };
  return {both(digitBytes), both(pointBytes), both(minusBytes), both(plusBytes),
          both(separatorBytes)};
}

// The plain decimal from byte `at` of the line, its text ending at byte
// `end`, stored into `destination`; false, with nothing stored, where the
// text is not of that form or the double route is not sure.
[[gnu::always_inline]] inline bool storePlainNumberAt(const char* p, const LineClasses& classes,
                                                      int at, int end, float& destination) {
  const bool negative = ((classes.minus >> at) & 1u) != 0;
  const int from = at + (negative ? 1 : 0) + static_cast<int>((classes.plus >> at) & 1u);
  const std::uint64_t inText = (std::uint64_t{1} << end) - 1;
  const std::uint64_t digits = (classes.digits & inText) >> from;
  const int integerDigits = std::countr_one(digits);
  const bool point = (((classes.points & inText) >> from >> integerDigits) & 1u) != 0;
  const int fractionStart = integerDigits + (point ? 1 : 0);
  const int fractionDigits = point ? std::countr_one(digits >> fractionStart) : 0;
  const int length = fractionStart + fractionDigits;
  if (length >= blockLength || integerDigits + fractionDigits == 0) return false;
  const int terminator =
      from + length < end ? (static_cast<unsigned char>(p[from + length]) | 0x20) : 0;
  if (terminator == 'e' || terminator == 'd') return false;
  const std::uint64_t sixteenDigits =
      valueAsSixteenDigits(p + from, integerDigits, integerDigits + fractionDigits);
  return sixteenDigits != 0 &&
         storeDoubleProduct(sixteenDigits, 16 - integerDigits, negative, destination);
}

// Stores the single of a plain decimal text (an optional sign, then up to 15
// digits with or without a point, not all zeros, and no exponent after
// them); false, with nothing stored, for any other text or where the double
// route is not sure. The number lies within its first 17 bytes, so those of
// the first 32 are enough to classify.
inline bool storeByDoubleRoute(PaddedText text, float& destination) {
  const int window = static_cast<int>(std::min<std::size_t>(text.size(), 2 * blockLength));
  const LineClasses classes = classesOfShortLine(text.data(), static_cast<std::size_t>(window));
  return storePlainNumberAt(text.data(), classes, 0, window, destination);
}

}  // namespace pairplot::plain_decimal
