#include "data/number_text.hpp"

#include "data/byte_blocks.hpp"
#include "platform/bit_cast.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace pairplot {

namespace {

constexpr std::uint64_t twoTo63 = std::uint64_t{1} << 63;

// The largest n for which 10^n is a finite extended real.
constexpr int largestFinitePowerOfTen = 4932;

// value x 2^exponent, in steps of 2^60 or less: every step is exact as long
// as the result is a finite normal number.
ExtendedReal scaledByPowerOfTwo(ExtendedReal value, int exponent) {
  const ExtendedReal step = extendedFromUnsigned(std::uint64_t{1} << 60);
  for (; exponent >= 60; exponent -= 60) value = value * step;
  for (; exponent <= -60; exponent += 60) value = value / step;
  const ExtendedReal rest =
      extendedFromUnsigned(std::uint64_t{1} << (exponent < 0 ? -exponent : exponent));
  return exponent < 0 ? value / rest : value * rest;
}

// An extended real given by its biased exponent and its 64-bit significand
// (explicit leading bit), built from exact operations only.
ExtendedReal extendedFromParts(int biasedExponent, std::uint64_t significand) {
  constexpr int bias = 16383;
  constexpr int fractionBits = 63;
  return scaledByPowerOfTwo(extendedFromUnsigned(significand),
                            biasedExponent - bias - fractionBits);
}

// 2^127: the magnitude a decimal exponent beyond the extended range gives.
// Its single is 7F000000, half of 2^128 and not the largest single.
ExtendedReal saturatedMagnitude() {
  return extendedFromUnsigned(twoTo63) * extendedFromUnsigned(twoTo63) * extendedFromInteger(2);
}

ExtendedReal signedZero(bool negative) {
  const ExtendedReal zero = extendedFromInteger(0);
  return negative ? -zero : zero;
}

constexpr std::array<std::uint32_t, 8> smallPowers{1,     10,     100,     1000,
                                                   10000, 100000, 1000000, 10000000};

// 10^(8 x 2^b) for b = 0..9, each rounded to the nearest extended real (the
// first two are exact). Given as biased exponent and significand so that the
// table is the same on any implementation of the extended format.
struct PowerBits {
  int biasedExponent;
  std::uint64_t significand;
};
constexpr std::array<PowerBits, 10> largePowerBits{{
    {0x4019, 0xBEBC200000000000},  // 10^8
    {0x4034, 0x8E1BC9BF04000000},  // 10^16
    {0x4069, 0x9DC5ADA82B70B59E},  // 10^32
    {0x40D3, 0xC2781F49FFCFA6D5},  // 10^64
    {0x41A8, 0x93BA47C980E98CE0},  // 10^128
    {0x4351, 0xAA7EEBFB9DF9DE8E},  // 10^256
    {0x46A3, 0xE319A0AEA60E91C7},  // 10^512
    {0x4D48, 0xC976758681750C17},  // 10^1024
    {0x5A92, 0x9E8B3B5DC53D5DE5},  // 10^2048
    {0x7525, 0xC46052028A20979B},  // 10^4096
}};

const std::array<ExtendedReal, 10>& largePowers() {
  static const std::array<ExtendedReal, 10> powers = [] {
    std::array<ExtendedReal, 10> built{};
    for (std::size_t b = 0; b < built.size(); ++b) {
      built[b] = extendedFromParts(largePowerBits[b].biasedExponent, largePowerBits[b].significand);
    }
    return built;
  }();
  return powers;
}

// Up to 10^27 every power of ten is exact in the extended format (5^27 fits
// in 64 bits), so the sequence of products gives exactly these values; the
// table spares the multiplications on the path every data line takes.
constexpr int exactPowerLimit = 27;

const std::array<ExtendedReal, exactPowerLimit + 1>& exactPowers() {
  static const std::array<ExtendedReal, exactPowerLimit + 1> powers = [] {
    std::array<ExtendedReal, exactPowerLimit + 1> built{};
    built[0] = extendedFromInteger(1);
    for (int n = 1; n <= exactPowerLimit; ++n) {
      built[static_cast<std::size_t>(n)] = powerOfTen(n);
    }
    return built;
  }();
  return powers;
}

ExtendedReal scalingPower(int n) {
  if (n <= exactPowerLimit) return exactPowers()[static_cast<std::size_t>(n)];
  return powerOfTen(n);
}

bool isBlankTabOrLineFeed(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

unsigned char upperCased(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool isDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; }
std::uint64_t digitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The exponent after the mantissa's terminator: E, e, D or d, one optional
// sign and digits, saturating at 9999; 0 when the terminator is another byte.
std::int32_t scanExponent(const char* p, const char* const end) {
  if (p == end || (upperCased(static_cast<unsigned char>(*p)) != 'E' &&
                   upperCased(static_cast<unsigned char>(*p)) != 'D')) {
    return 0;
  }
  ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  std::int32_t value = 0;
  for (; p < end && isDigit(*p); ++p) {
    value =
        std::min(maxExponentDigitsValue, value * 10 + static_cast<std::int32_t>(digitValue(*p)));
  }
  return negative ? -value : value;
}

// A power of ten as a 64-bit significand with its leading bit set and a
// binary exponent: 10^k = significand x 2^exponent, the significand cut off
// (never rounded up) where 10^k has more bits.
struct BinaryPower {
  std::uint64_t significand;
  std::int32_t exponent;
};

// 10^k = 5^k x 2^k. For k >= 0, 5^k itself (5^27 still fits in 64 bits); for
// k < 0, the first 64 bits of 1 / 5^-k by long division.
constexpr BinaryPower binaryPowerOfTen(int k) {
  std::uint64_t five = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) five *= 5;
  if (k >= 0) {
    const int shift = std::countl_zero(five);
    return {five << shift, k - shift};
  }
  std::uint64_t remainder = 1;
  int shifts = 0;
  while (remainder < five) {  // 2^shifts / 5^-k in [1, 2)
    remainder <<= 1;
    ++shifts;
  }
  std::uint64_t quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    quotient <<= 1;
    if (remainder >= five) {
      quotient |= 1;
      remainder -= five;
    }
    remainder <<= 1;  // below 2 x 5^27 < 2^64
  }
  return {quotient, k - shifts - 63};
}

constexpr std::array<BinaryPower, 2 * exactPowerLimit + 1> binaryPowers = [] {
  std::array<BinaryPower, 2 * exactPowerLimit + 1> powers{};
  for (int k = -exactPowerLimit; k <= exactPowerLimit; ++k) {
    powers[static_cast<std::size_t>(k + exactPowerLimit)] = binaryPowerOfTen(k);
  }
  return powers;
}();

// Stores the single that scaling and storing mantissa x 10^k give (mantissa
// not 0), worked out with one integer multiplication, where that is sure to
// give the same bits; false, with nothing stored, where it is not. (A result
// returned as an optional float would be put together in memory from two
// partial stores and read back whole, which stalls for longer than the whole
// conversion takes.)
//
// For |k| <= 27 the power of ten is exact, so the extended result is the
// decimal value v rounded once to 64 bits. Rounding that to single gives the
// single nearest to v, except where v lies within half an extended unit of
// a midpoint between two singles: the extended result is then the midpoint
// itself, which goes to the even single. Here v is the 128-bit product of
// the mantissa and the power's significand, normalised to bit 127: less than
// 2^65 units (the cut-off part of the power) below the exact value. Bits 127
// to 104 are the single's significand and bit 103 is its rounding bit; when
// the bits below 104 are more than 2^66 units away from the midpoint 2^103,
// both the exact value and the extended result round the way the product
// does. The rare products nearer to it take the extended route, and so do
// results that would not be normal singles below 2^127, where neither
// overflow nor gradual underflow can come in.
[[gnu::always_inline]] inline bool storeIntegerProduct(std::uint64_t mantissa, std::int32_t k,
                                                       bool negative, float& destination) {
  using Wide = unsigned __int128;
  if (k < -exactPowerLimit || k > exactPowerLimit) return false;
  const BinaryPower& power = binaryPowers[static_cast<std::size_t>(k + exactPowerLimit)];
  const int shift = std::countl_zero(mantissa);
  Wide product = static_cast<Wide>(mantissa << shift) * power.significand;
  // v = product x 2^(power.exponent - shift) lies in [2^e, 2^(e + 1)), e
  // being the biased exponent below less the bias.
  const auto unnormalised = static_cast<int>(product >> 127) ^ 1;
  product <<= unnormalised;
  const std::int32_t biasedExponent = 127 + 127 + power.exponent - shift - unnormalised;
  // 1..253: a rounding up may still carry into 254, never to infinity.
  if (static_cast<std::uint32_t>(biasedExponent - 1) > 252u) return false;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  // Bits 103 to 64 of the product: the rounding bit and those just below it.
  constexpr std::uint64_t belowSingle = (std::uint64_t{1} << 40) - 1;
  constexpr std::uint64_t midpoint = std::uint64_t{1} << 39;
  const std::uint64_t rest = high & belowSingle;
  if (rest - (midpoint - 4) <= 8) return false;                     // within 4 x 2^64 of it
  const auto significand = static_cast<std::uint32_t>(high >> 40);  // 24 bits, leading 1
  // A carry out of the significand moves on into the exponent field.
  const std::uint32_t bits = (static_cast<std::uint32_t>(biasedExponent) << 23) +
                             (significand - (std::uint32_t{1} << 23)) + (rest > midpoint ? 1u : 0u);
  destination = bitCast<float>(bits | (negative ? 0x80000000u : 0u));
  return true;
}

// The 16-bit value of the radix form as a two's-complement integer, text
// starting at its ampersand; 0 where the digits go beyond 16 bits.
std::int32_t radixValue(Text text) {
  const std::size_t length = text.size();
  std::size_t i = 1;  // past the ampersand
  if (i >= length) return 0;
  std::uint32_t base = 8;  // any other byte is read again as an octal digit
  switch (upperCased(byteAt(text, i))) {
    case 'B':
      base = 2;
      ++i;
      break;
    case 'H':
      base = 16;
      ++i;
      break;
    case 'O':
    case 'Q':
      ++i;
      break;
    default:
      break;
  }
  std::uint32_t value = 0;
  for (; i < length; ++i) {
    const unsigned char c = upperCased(byteAt(text, i));
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      digit = static_cast<std::uint32_t>(c - 'A') + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * base + digit;
    if (value > 0xFFFF) return 0;  // beyond 16 bits
  }
  // The 16 bits as a two's-complement integer.
  return value >= 0x8000 ? static_cast<std::int32_t>(value) - 0x10000
                         : static_cast<std::int32_t>(value);
}

// The scan of a decimal integer text with the value given.
NumberScan scanOfInteger(std::int32_t value) {
  NumberScan scan;
  scan.negative = value < 0;
  scan.sawDigit = true;
  scan.mantissa = static_cast<std::uint64_t>(value < 0 ? -std::int64_t{value} : value);
  for (std::uint64_t rest = scan.mantissa; rest != 0; rest /= 10) ++scan.digitCount;
  scan.pointPosition = scan.digitCount;
  return scan;
}

Text pastBlanksTabsAndLineFeeds(Text text) {
  std::size_t start = 0;
  while (start < text.size() && isBlankTabOrLineFeed(byteAt(text, start))) ++start;
  return text.substr(start);
}

// The power of ten that scales the scan's mantissa: the value is
// mantissa x 10^k.
std::int32_t scalingExponent(const NumberScan& scan) {
  return scan.exponent + scan.pointPosition - std::min(scan.digitCount, maxMantissaDigits);
}

}  // namespace

ExtendedReal powerOfTen(int n) {
  const auto& large = largePowers();
  ExtendedReal r = extendedFromInteger(1);
  bool beyond4096 = false;
  if (n > 4096) {
    r = large[9];
    n -= 4096;
    beyond4096 = true;
  }
  ExtendedReal t = extendedFromUnsigned(smallPowers[static_cast<std::size_t>(n % 8)]);
  // The factors from the smallest to the largest, each product rounded.
  int m = n / 8;
  for (std::size_t b = 0; m != 0; ++b, m >>= 1) {
    if ((m & 1) != 0) t = t * large[b];
  }
  return beyond4096 ? r * t : t;
}

NumberScan scanDecimal(Text text) {
  NumberScan scan;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p < end && (*p == '+' || *p == '-')) {
    scan.negative = *p == '-';
    ++p;
  }
  for (; p < end; ++p) {
    if (isDigit(*p)) {
      const std::uint64_t digit = digitValue(*p);
      if (scan.digitCount > 0) {
        ++scan.digitCount;
        if (scan.digitCount <= maxMantissaDigits) scan.mantissa = scan.mantissa * 10 + digit;
      } else {
        scan.sawDigit = true;
        if (digit != 0) {
          scan.mantissa = digit;
          scan.digitCount = 1;
        } else if (scan.pointSeen) {
          --scan.pointPosition;  // a leading zero after the point
        }
      }
    } else if (*p == '.' && !scan.pointSeen) {
      scan.pointSeen = true;
      scan.pointPosition = scan.digitCount;
    } else {
      break;  // the terminator
    }
  }
  if (!scan.sawDigit) return scan;  // a sign alone: the exponent is not looked at
  if (!scan.pointSeen) scan.pointPosition = scan.digitCount;
  scan.exponent = scanExponent(p, end);
  return scan;
}

ExtendedReal scaleDecimal(const NumberScan& scan) {
  if (!scan.sawDigit || scan.digitCount == 0) return signedZero(scan.negative);
  const std::int32_t magnitudeExponent = scan.pointPosition + scan.exponent;
  if (magnitudeExponent >= decimalRangeLimit) {
    const ExtendedReal saturated = saturatedMagnitude();
    return scan.negative ? -saturated : saturated;
  }
  if (magnitudeExponent <= -decimalRangeLimit) return signedZero(scan.negative);

  const std::int32_t k = scalingExponent(scan);
  const ExtendedReal mantissa = extendedFromUnsigned(scan.mantissa);
  ExtendedReal result = mantissa;
  if (k > 0) {
    result = mantissa * scalingPower(k);
  } else if (k < 0) {
    // Dividing by a power beyond the extended range leaves nothing.
    result = -k > largestFinitePowerOfTen ? extendedFromInteger(0) : mantissa / scalingPower(-k);
  }
  return scan.negative ? -result : result;
}

ExtendedReal convertRadix(Text text) { return extendedFromInteger(radixValue(text)); }

ExtendedReal convertNumber(Text text) {
  text = pastBlanksTabsAndLineFeeds(text);
  if (!text.empty() && text.front() == '&') return convertRadix(text);
  return scaleDecimal(scanDecimal(text));
}

NumberScan scanNumber(Text text) {
  text = pastBlanksTabsAndLineFeeds(text);
  if (!text.empty() && text.front() == '&') return scanOfInteger(radixValue(text));
  return scanDecimal(text);
}

void storeSingle(ErrorState& errors, ExtendedReal value, float& destination) {
  if (overflowsSingle(value)) {
    errors.recordPending(overflowError);
    return;
  }
  destination = roundToSingle(value);
}

bool storeByIntegerRoute(const NumberScan& scan, float& destination) {
  if (scan.digitCount == 0) return false;
  return storeIntegerProduct(scan.mantissa, scalingExponent(scan), scan.negative, destination);
}

void storeByExtendedRoute(ErrorState& errors, const NumberScan& scan, float& destination) {
  storeSingle(errors, scaleDecimal(scan), destination);
}

void convertAndStore(ErrorState& errors, Text text, float& destination) {
  const NumberScan scan = scanNumber(text);
  if (storeByIntegerRoute(scan, destination)) return;
  storeByExtendedRoute(errors, scan, destination);
}

}  // namespace pairplot
