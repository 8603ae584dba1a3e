#pragma once
// Number text to real: the decimal form (sign, digits, point, E or D
// exponent) and the radix form (&H, &O, &Q, &B, &). Conversion never fails;
// storing into a single can overflow, which leaves a pending error.
//
// The decimal form is read in two steps kept apart: scanDecimal reads the
// text into its digits, point position and exponent without any real
// arithmetic, and scaleDecimal turns that into the real value with one
// rounded multiplication or division by a power of ten.
#include <cstdint>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "data/padded_text.hpp"
#include "data/plain_decimal.hpp"
#include "platform/extended_real.hpp"

namespace pairplot {

inline constexpr int maxMantissaDigits = 18;
inline constexpr int maxExponentDigitsValue = 9999;
inline constexpr int decimalRangeLimit = 4933;

// What the decimal form of one number text holds. The number is
// 0.d1d2d3... x 10^(pointPosition + exponent), d1 being its first
// significant digit.
struct NumberScan {
  bool negative = false;
  bool sawDigit = false;
  bool pointSeen = false;
  // Significant digits read: from the first non-zero digit on, zeros
  // included; digits beyond the 18th are counted but not kept.
  std::int32_t digitCount = 0;
  // The first 18 significant digits as an integer; always exact.
  std::uint64_t mantissa = 0;
  std::int32_t pointPosition = 0;
  std::int32_t exponent = 0;  // the value after E or D, at most 9999 in magnitude
};

ExtendedReal convertNumber(Text text);
// The decimal form, text already past any leading blanks, tabs and line feeds.
NumberScan scanDecimal(Text text);
ExtendedReal scaleDecimal(const NumberScan& scan);
// The radix form, text starting at its ampersand.
ExtendedReal convertRadix(Text text);
// 10^n for 0 < n <= 4950, by the fixed sequence of rounded products.
ExtendedReal powerOfTen(int n);
// Rounds to single and stores; on overflow the destination keeps its value
// and error 6 becomes pending.
void storeSingle(ErrorState& errors, ExtendedReal value, float& destination);
// storeSingle(errors, convertNumber(text), destination), bit for bit and
// error for error, by a shorter route where the number allows one.
void convertAndStore(ErrorState& errors, Text text, float& destination);
// The same for a text in padded storage, as the data lines are: the plain
// decimal form inline, anything else through the general conversion.
inline void convertAndStore(ErrorState& errors, PaddedText text, float& destination) {
  if (!plain_decimal::storePlainDecimal(text, destination)) {
    convertAndStore(errors, text.text(), destination);
  }
}

}  // namespace pairplot
