#include "platform/soft_extended_real.hpp"

#include <bit>
#include <cstring>
#include <utility>

namespace pairplot {
namespace {

// Exact intermediate results: a product of two significands, a sum aligned
// with 63 guard bits, a quotient with two extra bits. GCC and Clang provide
// the 128-bit integer on every 64-bit host (x86-64, AArch64, RISC-V 64).
using Wide = unsigned __int128;

int bitWidth(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// A binary format as far as rounding is concerned.
struct Format {
  int precision;       // significand bits, the leading one included
  int minLsbExponent;  // weight of the last significand bit of a subnormal
  int maxTopExponent;  // weight of the leading bit of the largest finite value
  int minNormalTopExponent() const { return minLsbExponent + precision - 1; }
};
constexpr Format extendedFormat{64, -16445, 16383};
constexpr Format singleFormat{24, -149, 127};

// A finite non-zero extended value as significand x 2^lsbExponent, with the
// significand's leading bit set (subnormals are normalised here).
struct Unpacked {
  bool negative;
  int lsbExponent;
  std::uint64_t significand;
};

constexpr int extendedLsbOffset = SoftExtendedReal::exponentBias + 63;  // 16446

Unpacked unpack(SoftExtendedReal value) {
  const int biased = value.biasedExponent();
  std::uint64_t significand = value.significand();
  if (biased == 0) {
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    return {value.negative(), 1 - extendedLsbOffset - shift, significand};
  }
  return {value.negative(), biased - extendedLsbOffset, significand};
}

struct Shifted {
  Wide value;
  bool inexact;
};

// value >> shift, rounded to nearest, ties to even.
Shifted shiftRightRounded(Wide value, int shift) {
  if (shift <= 0) return {value << -shift, false};
  if (shift > 128) return {0, true};
  const Wide kept = shift == 128 ? Wide{0} : value >> shift;
  const bool half = ((value >> (shift - 1)) & 1) != 0;
  const bool rest = (value & ((Wide{1} << (shift - 1)) - 1)) != 0;
  const bool up = half && (rest || (kept & 1) != 0);
  return {kept + (up ? 1 : 0), half || rest};
}

// Whether `lost` (the bits below the kept ones, aligned to the top of a word)
// makes the kept value round up: above half, or exactly half with an odd one.
bool roundsUp(std::uint64_t lost, std::uint64_t kept) {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  return lost > half || (lost == half && (kept & 1) != 0);
}

struct Rounded {
  bool overflow = false;       // beyond the largest finite value: an infinity
  std::uint64_t mantissa = 0;  // below 2^precision; normal when its top bit is set
  int lsbExponent = 0;
};

// Rounds exact * 2^lsbExponent (exact non-zero) into the format, with
// gradual underflow. Tininess is judged after rounding, as the x87 does:
// underflow is raised when the result is inexact and, rounded with an
// unbounded exponent, would lie below the smallest normal.
Rounded roundInto(const Format& format, Wide exact, int lsbExponent, ExtendedFlags& flags) {
  const int topExponent = lsbExponent + bitWidth(exact) - 1;
  int targetLsb = topExponent - (format.precision - 1);
  if (targetLsb < format.minLsbExponent) targetLsb = format.minLsbExponent;
  Shifted shifted = shiftRightRounded(exact, targetLsb - lsbExponent);
  if ((shifted.value >> format.precision) != 0) {  // rounded up to the next power of two
    shifted.value >>= 1;
    ++targetLsb;
  }
  if (shifted.inexact) {
    flags.inexact = true;
    bool tiny = topExponent < format.minNormalTopExponent() - 1;
    if (topExponent == format.minNormalTopExponent() - 1) {
      const Shifted unbounded =
          shiftRightRounded(exact, topExponent - (format.precision - 1) - lsbExponent);
      tiny = (unbounded.value >> format.precision) == 0;
    }
    if (tiny) flags.underflow = true;
  }
  Rounded rounded;
  rounded.mantissa = static_cast<std::uint64_t>(shifted.value);
  rounded.lsbExponent = targetLsb;
  if (targetLsb + format.precision - 1 > format.maxTopExponent) {
    rounded.overflow = true;
    flags.overflow = true;
    flags.inexact = true;
  }
  return rounded;
}

SoftExtendedReal infinity(bool negative) {
  return SoftExtendedReal::fromBits(negative, SoftExtendedReal::maxBiasedExponent,
                                    SoftExtendedReal::leadingBit);
}
SoftExtendedReal zero(bool negative) { return SoftExtendedReal::fromBits(negative, 0, 0); }

// The x87's answer to an invalid operation without NaN operands.
SoftExtendedReal defaultNaN(ExtendedFlags& flags) {
  flags.invalid = true;
  return SoftExtendedReal::fromBits(true, SoftExtendedReal::maxBiasedExponent,
                                    SoftExtendedReal::leadingBit | SoftExtendedReal::quietBit);
}

SoftExtendedReal packExtended(bool negative, const Rounded& rounded) {
  if (rounded.overflow) return infinity(negative);
  if (rounded.mantissa == 0) return zero(negative);
  const bool normal = (rounded.mantissa & SoftExtendedReal::leadingBit) != 0;
  const int biased = normal ? rounded.lsbExponent + extendedLsbOffset : 0;
  return SoftExtendedReal::fromBits(negative, static_cast<std::uint16_t>(biased), rounded.mantissa);
}

SoftExtendedReal roundExtended(bool negative, Wide exact, int lsbExponent, ExtendedFlags& flags) {
  // The common case first: a normal result, neither tiny nor near overflow,
  // from more than 64 bits of exact result.
  const int width = bitWidth(exact);
  int biased = lsbExponent + width - 1 + SoftExtendedReal::exponentBias;
  if (width > 64 && biased >= 1 && biased < SoftExtendedReal::maxBiasedExponent - 1) {
    const int shift = width - 64;
    auto mantissa = static_cast<std::uint64_t>(exact >> shift);
    const auto lost = static_cast<std::uint64_t>((exact << (128 - shift)) >> 64);
    if (lost != 0) {
      flags.inexact = true;
      if (roundsUp(lost, mantissa)) {
        ++mantissa;
        if (mantissa == 0) {
          mantissa = SoftExtendedReal::leadingBit;
          ++biased;
        }
      }
    }
    return SoftExtendedReal::fromBits(negative, static_cast<std::uint16_t>(biased), mantissa);
  }
  return packExtended(negative, roundInto(extendedFormat, exact, lsbExponent, flags));
}

bool isSignalling(SoftExtendedReal value) {
  return value.isNaN() && (value.significand() & SoftExtendedReal::quietBit) == 0;
}

SoftExtendedReal quieted(SoftExtendedReal value) {
  return SoftExtendedReal::fromBits(value.negative(), value.biasedExponent(),
                                    value.significand() | SoftExtendedReal::quietBit);
}

// The x87 rules for NaN operands: a signalling NaN raises invalid; a quiet
// NaN wins over a signalling one; of two NaNs of the same kind the one with
// the larger significand wins, the positive one on a tie. The result is quiet.
SoftExtendedReal propagateNaN(SoftExtendedReal a, SoftExtendedReal b, ExtendedFlags& flags) {
  const bool signallingA = isSignalling(a);
  const bool signallingB = isSignalling(b);
  if (signallingA || signallingB) flags.invalid = true;
  if (!a.isNaN()) return quieted(b);
  if (!b.isNaN()) return quieted(a);
  if (signallingA != signallingB) return quieted(signallingA ? b : a);
  if (a.significand() != b.significand()) {
    return quieted(a.significand() > b.significand() ? a : b);
  }
  return quieted(a.negative() ? b : a);
}

SoftExtendedReal withSign(SoftExtendedReal value, bool negative) {
  return SoftExtendedReal::fromBits(negative, value.biasedExponent(), value.significand());
}

bool magnitudeBelow(const Unpacked& a, const Unpacked& b) {
  if (a.lsbExponent != b.lsbExponent) return a.lsbExponent < b.lsbExponent;
  return a.significand < b.significand;
}

// The sum of two normal numbers, the larger first, whose exponents differ by
// at most 64, in 64-bit words: the common case of addition and of a
// subtraction without cancellation (distance 2 or more, so the difference
// loses at most one leading bit). False when the result could be tiny or
// overflow, which the general path handles.
bool addNormalsInWords(const Unpacked& larger, const Unpacked& smaller, int distance,
                       ExtendedFlags& flags, SoftExtendedReal& sum) {
  int biased = larger.lsbExponent + extendedLsbOffset;
  const std::uint64_t big = larger.significand;
  const std::uint64_t smallHigh = distance == 64 ? 0 : smaller.significand >> distance;
  const std::uint64_t smallLost = distance == 0 ? 0 : smaller.significand << (64 - distance);
  std::uint64_t mantissa;
  std::uint64_t lost;  // the bits below the mantissa, aligned to the top
  if (larger.negative == smaller.negative) {
    if (biased > SoftExtendedReal::maxBiasedExponent - 3) return false;
    mantissa = big + smallHigh;
    lost = smallLost;
    if (mantissa < big) {  // carried into a 65th bit
      lost = (mantissa << 63) | (lost >> 1) | (lost & 1);
      mantissa = (mantissa >> 1) | SoftExtendedReal::leadingBit;
      ++biased;
    }
  } else {
    if (distance < 2 || biased < 3) return false;
    lost = 0 - smallLost;
    mantissa = big - smallHigh - (smallLost != 0 ? 1 : 0);
    if ((mantissa & SoftExtendedReal::leadingBit) == 0) {
      mantissa = (mantissa << 1) | (lost >> 63);
      lost <<= 1;
      --biased;
    }
  }
  if (lost != 0) {
    flags.inexact = true;
    if (roundsUp(lost, mantissa)) {
      ++mantissa;
      if (mantissa == 0) {
        mantissa = SoftExtendedReal::leadingBit;
        ++biased;
      }
    }
  }
  sum = SoftExtendedReal::fromBits(larger.negative, static_cast<std::uint16_t>(biased), mantissa);
  return true;
}

// True when both are normal numbers, the common case that needs none of the
// tests for zeros, infinities and NaNs.
bool bothNormal(SoftExtendedReal a, SoftExtendedReal b) {
  constexpr unsigned normalExponents = SoftExtendedReal::maxBiasedExponent - 1;
  return static_cast<unsigned>(a.biasedExponent()) - 1u < normalExponents &&
         static_cast<unsigned>(b.biasedExponent()) - 1u < normalExponents;
}

// a + b, or a - b with `negateB`.
SoftExtendedReal addSigned(SoftExtendedReal a, SoftExtendedReal b, bool negateB,
                           ExtendedFlags& flags) {
  const bool negativeB = b.negative() != negateB;
  const bool normal = bothNormal(a, b);
  if (!normal) {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
    if (a.isInfinity()) {
      if (b.isInfinity() && negativeB != a.negative()) return defaultNaN(flags);
      return a;
    }
    if (b.isInfinity()) return infinity(negativeB);
    if (b.isZero()) return a.isZero() ? zero(a.negative() && negativeB) : a;
    if (a.isZero()) return withSign(b, negativeB);
  }

  Unpacked larger = unpack(a);
  Unpacked smaller = unpack(b);
  smaller.negative = negativeB;
  if (magnitudeBelow(larger, smaller)) std::swap(larger, smaller);
  const int distance = larger.lsbExponent - smaller.lsbExponent;
  if (normal && distance <= 64) {
    SoftExtendedReal sum;
    if (addNormalsInWords(larger, smaller, distance, flags, sum)) return sum;
  }
  // Both significands move up by 63 bits; the smaller one is then aligned and
  // whatever it loses is folded into its last bit, which lies far below the
  // rounding position of any result.
  const Wide big = Wide{larger.significand} << 63;
  Wide small = 1;
  if (distance < 127) {
    const Wide raised = Wide{smaller.significand} << 63;
    small = raised >> distance;
    if (distance > 0 && (raised & ((Wide{1} << distance) - 1)) != 0) small |= 1;
  }
  const Wide exact = larger.negative == smaller.negative ? big + small : big - small;
  if (exact == 0) return zero(false);
  return roundExtended(larger.negative, exact, larger.lsbExponent - 63, flags);
}

std::partial_ordering compareValues(SoftExtendedReal a, SoftExtendedReal b) {
  if (a.isNaN() || b.isNaN()) return std::partial_ordering::unordered;
  if (a.isZero() && b.isZero()) return std::partial_ordering::equivalent;
  if (a.negative() != b.negative()) {
    return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Canonical encodings order by exponent field, then significand.
  std::partial_ordering magnitude = std::partial_ordering::equivalent;
  if (a.biasedExponent() != b.biasedExponent()) {
    magnitude = a.biasedExponent() < b.biasedExponent() ? std::partial_ordering::less
                                                        : std::partial_ordering::greater;
  } else if (a.significand() != b.significand()) {
    magnitude = a.significand() < b.significand() ? std::partial_ordering::less
                                                  : std::partial_ordering::greater;
  }
  if (!a.negative()) return magnitude;
  return 0 <=> magnitude;
}

float singleFromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

SoftExtendedReal SoftExtendedReal::fromUnsigned(std::uint64_t value) {
  if (value == 0) return {};
  const int width = 64 - std::countl_zero(value);
  return fromBits(false, static_cast<std::uint16_t>(exponentBias + width - 1),
                  value << (64 - width));
}

SoftExtendedReal SoftExtendedReal::fromInteger(std::int64_t value) {
  const auto magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const SoftExtendedReal unsignedValue = fromUnsigned(magnitude);
  return value < 0 ? -unsignedValue : unsignedValue;
}

SoftExtendedReal SoftExtendedReal::fromSingle(float value, ExtendedFlags& flags) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    if (fraction == 0) return infinity(negative);
    if ((fraction & 0x400000) == 0) flags.invalid = true;  // signalling
    return fromBits(negative, maxBiasedExponent,
                    leadingBit | quietBit | (std::uint64_t{fraction} << 40));
  }
  if (biased == 0) {
    if (fraction == 0) return zero(negative);
    const int width = 32 - std::countl_zero(fraction);  // fraction x 2^-149
    return fromBits(negative, static_cast<std::uint16_t>(exponentBias - 149 + width - 1),
                    std::uint64_t{fraction} << (64 - width));
  }
  return fromBits(negative, static_cast<std::uint16_t>(biased - 127 + exponentBias),
                  (std::uint64_t{0x800000u | fraction}) << 40);
}

SoftExtendedReal SoftExtendedReal::add(SoftExtendedReal a, SoftExtendedReal b,
                                       ExtendedFlags& flags) {
  return addSigned(a, b, false, flags);
}

SoftExtendedReal SoftExtendedReal::subtract(SoftExtendedReal a, SoftExtendedReal b,
                                            ExtendedFlags& flags) {
  return addSigned(a, b, true, flags);
}

SoftExtendedReal SoftExtendedReal::multiply(SoftExtendedReal a, SoftExtendedReal b,
                                            ExtendedFlags& flags) {
  const bool negative = a.negative() != b.negative();
  if (!bothNormal(a, b)) {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
    if (a.isInfinity() || b.isInfinity()) {
      if (a.isZero() || b.isZero()) return defaultNaN(flags);
      return infinity(negative);
    }
    if (a.isZero() || b.isZero()) return zero(negative);
  }
  const Unpacked ua = unpack(a);
  const Unpacked ub = unpack(b);
  return roundExtended(negative, Wide{ua.significand} * ub.significand,
                       ua.lsbExponent + ub.lsbExponent, flags);
}

SoftExtendedReal SoftExtendedReal::divide(SoftExtendedReal a, SoftExtendedReal b,
                                          ExtendedFlags& flags) {
  const bool negative = a.negative() != b.negative();
  if (!bothNormal(a, b)) {
    if (a.isNaN() || b.isNaN()) return propagateNaN(a, b, flags);
    if (a.isInfinity()) return b.isInfinity() ? defaultNaN(flags) : infinity(negative);
    if (b.isInfinity()) return zero(negative);
    if (b.isZero()) {
      if (a.isZero()) return defaultNaN(flags);
      flags.divisionByZero = true;
      return infinity(negative);
    }
    if (a.isZero()) return zero(negative);
  }
  const Unpacked ua = unpack(a);
  const Unpacked ub = unpack(b);
  // The quotient of the significands has 64 or 65 bits. Taking its 65th bit
  // out first leaves a quotient that fits in a word, one divide instruction
  // on most hosts; the remainder comes from a multiplication. Then one more
  // bit from the remainder, and a last bit that records whether anything
  // remains: enough to round correctly.
  const std::uint64_t divisor = ub.significand;
  const bool topBit = ua.significand >= divisor;
  const std::uint64_t high = topBit ? ua.significand - divisor : ua.significand;
  const Wide numerator = Wide{high} << 64;
  const auto word = static_cast<std::uint64_t>(numerator / divisor);
  Wide remainder = (numerator - Wide{word} * divisor) << 1;
  Wide quotient = (Wide{topBit ? 1u : 0u} << 64) | word;
  quotient <<= 1;
  if (remainder >= divisor) {
    quotient |= 1;
    remainder -= divisor;
  }
  quotient = (quotient << 1) | (remainder != 0 ? 1 : 0);
  return roundExtended(negative, quotient, ua.lsbExponent - ub.lsbExponent - 66, flags);
}

std::partial_ordering SoftExtendedReal::compare(SoftExtendedReal a, SoftExtendedReal b) {
  return compareValues(a, b);
}

std::partial_ordering SoftExtendedReal::compareSignalling(SoftExtendedReal a, SoftExtendedReal b,
                                                          ExtendedFlags& flags) {
  if (a.isNaN() || b.isNaN()) flags.invalid = true;
  return compareValues(a, b);
}

std::partial_ordering SoftExtendedReal::compareQuiet(SoftExtendedReal a, SoftExtendedReal b,
                                                     ExtendedFlags& flags) {
  if (isSignalling(a) || isSignalling(b)) flags.invalid = true;
  return compareValues(a, b);
}

float SoftExtendedReal::toSingle(ExtendedFlags& flags) const {
  const std::uint32_t sign = negative() ? 0x80000000u : 0u;
  if (isNaN()) {
    if (isSignalling(*this)) flags.invalid = true;
    return singleFromBits(sign | 0x7FC00000u |
                          static_cast<std::uint32_t>((significand_ >> 40) & 0x7FFFFF));
  }
  if (isInfinity()) return singleFromBits(sign | 0x7F800000u);
  if (isZero()) return singleFromBits(sign);
  // The common case first: a normal single that cannot overflow.
  const int singleBiased = biasedExponent() - exponentBias + 127;
  if (singleBiased >= 1 && singleBiased < 254) {
    auto mantissa = static_cast<std::uint32_t>(significand_ >> 40);
    const std::uint64_t lost = significand_ << 24;
    auto biased = static_cast<std::uint32_t>(singleBiased);
    if (lost != 0) {
      flags.inexact = true;
      if (roundsUp(lost, mantissa)) {
        ++mantissa;
        if (mantissa == 0x1000000u) {
          mantissa = 0x800000u;
          ++biased;
        }
      }
    }
    return singleFromBits(sign | (biased << 23) | (mantissa & 0x7FFFFFu));
  }
  const Unpacked value = unpack(*this);
  const Rounded rounded =
      roundInto(singleFormat, Wide{value.significand}, value.lsbExponent, flags);
  if (rounded.overflow) return singleFromBits(sign | 0x7F800000u);
  const auto mantissa = static_cast<std::uint32_t>(rounded.mantissa);
  if ((mantissa & 0x800000u) == 0) return singleFromBits(sign | mantissa);  // subnormal or 0
  const auto biased = static_cast<std::uint32_t>(rounded.lsbExponent + 150);
  return singleFromBits(sign | (biased << 23) | (mantissa & 0x7FFFFFu));
}

bool SoftExtendedReal::overflowsSingle() const {
  // 2^128 - 2^103 = (2^25 - 1) x 2^103: leading bit weight 2^127.
  constexpr std::uint16_t thresholdExponent = exponentBias + 127;
  constexpr std::uint64_t thresholdSignificand = 0xFFFFFF8000000000u;
  if (isNaN()) return false;
  if (biasedExponent() != thresholdExponent) return biasedExponent() > thresholdExponent;
  return significand_ >= thresholdSignificand;
}

std::optional<std::int16_t> SoftExtendedReal::roundHalfEvenToInt16() const {
  if (isNaN() || isInfinity()) return std::nullopt;
  if (isZero()) return std::int16_t{0};
  const Unpacked value = unpack(*this);
  if (value.lsbExponent + 63 >= 16) return std::nullopt;  // at least 2^16
  const Shifted whole = shiftRightRounded(Wide{value.significand}, -value.lsbExponent);
  const auto magnitude = static_cast<std::int32_t>(whole.value);
  const std::int32_t result = value.negative ? -magnitude : magnitude;
  if (result < -32768 || result > 32767) return std::nullopt;
  return static_cast<std::int16_t>(result);
}

}  // namespace pairplot
