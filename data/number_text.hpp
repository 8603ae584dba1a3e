#pragma once
// Number text to real: the decimal form (sign, digits, point, E or D
// exponent) and the radix form (&H, &O, &Q, &B, &). Conversion never fails;
// storing into a single can overflow, which leaves a pending error.
#include <cstdint>

#include "driver/errors.hpp"
#include "driver/text.hpp"
#include "platform/extended_real.hpp"

namespace pairplot {

inline constexpr int maxMantissaDigits = 18;
inline constexpr int maxExponentDigitsValue = 9999;
inline constexpr int decimalRangeLimit = 4933;

ExtendedReal convertNumber(Text text);
// 10^n for 0 < n <= 4950, by the fixed sequence of rounded products.
ExtendedReal powerOfTen(int n);
// Rounds to single and stores; on overflow the destination keeps its value
// and error 6 becomes pending.
void storeSingle(ErrorState& errors, ExtendedReal value, float& destination);

}  // namespace pairplot
