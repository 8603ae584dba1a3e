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
// Any number text as a scan: blanks, tabs and line feeds skipped, then the
// decimal form, or the radix form's 16-bit value as the integer it is.
NumberScan scanNumber(Text text);
// 10^n for 0 < n <= 4950, by the fixed sequence of rounded products.
ExtendedReal powerOfTen(int n);

// The steps of convertAndStore below, each of the first storing only where
// it is sure and saying whether it did.
bool storeByIntegerRoute(const NumberScan& scan, float& destination);
void storeByExtendedRoute(ErrorState& errors, const NumberScan& scan, float& destination);
// Rounds to single and stores; on overflow the destination keeps its value
// and error 6 becomes pending.
void storeSingle(ErrorState& errors, ExtendedReal value, float& destination);

// What storeSingle(errors, convertNumber(text), destination) stores, bit for
// bit and error for error, by the first of three routes that can be sure of
// it. Each route but the last has a guard, and where the guard does not hold
// it stores nothing and says false:
//   1. the double route (data/plain_decimal.hpp): a plain decimal of up to 15
//      digits, not all zeros and without an exponent, in padded storage,
//      scaled by one double multiplication unless the product lies within
//      a few units of a midpoint between two singles (and only where
//      doubles are rounded as doubles);
//   2. the integer route: a decimal of any form, or a radix value, not zero,
//      whose mantissa is scaled by 10^k with |k| <= 27: one 64 x 64-bit
//      multiplication, unless the product lies too near a midpoint between
//      two singles or the single would not be normal;
//   3. the extended route: the scan scaled in extended precision and rounded
//      to single, as convertNumber does; every text can take it.
// A data line's two numbers take the double route together, from one
// classification of the line (storePlainPair, data/pair_extraction.hpp),
// before they are split and each comes here.
inline void convertAndStore(ErrorState& errors, PaddedText text, float& destination) {
  if (plain_decimal::storeByDoubleRoute(text, destination)) return;
  const NumberScan scan = scanNumber(text.text());
  if (storeByIntegerRoute(scan, destination)) return;
  storeByExtendedRoute(errors, scan, destination);
}

// The same for a text not in padded storage, without the double route, which
// needs the padding: the conversion the references of the tests and fuzzers
// take.
void convertAndStore(ErrorState& errors, Text text, float& destination);

}  // namespace pairplot
