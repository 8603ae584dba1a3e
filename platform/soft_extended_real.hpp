#pragma once
// The 80-bit extended real computed in software, bit for bit as the x87
// coprocessor computes it in round-to-nearest mode with every exception
// masked: sign, 15-bit exponent biased by 16383, 64-bit significand with an
// explicit leading bit. Hosts whose `long double` is another format (a 128-bit
// quad, a plain double) use this type so that a data file gives the same
// singles and the same pixels everywhere.
//
// Only canonical encodings are produced: zeros, subnormals (exponent field 0,
// leading bit clear), normals (leading bit set), infinities and NaNs. Invalid
// operations give the x87's default NaN, the negative quiet NaN with
// significand C000000000000000.
#include <compare>
#include <cstdint>
#include <optional>

namespace pairplot {

// The exception conditions an operation met, as the x87 status word records
// them (sticky: an operation only ever sets them).
struct ExtendedFlags {
  bool invalid = false;
  bool divisionByZero = false;
  bool overflow = false;
  bool underflow = false;
  bool inexact = false;

  friend bool operator==(const ExtendedFlags&, const ExtendedFlags&) = default;
  ExtendedFlags& operator|=(const ExtendedFlags& other) {
    invalid |= other.invalid;
    divisionByZero |= other.divisionByZero;
    overflow |= other.overflow;
    underflow |= other.underflow;
    inexact |= other.inexact;
    return *this;
  }
};

class SoftExtendedReal {
 public:
  static constexpr int exponentBias = 16383;
  static constexpr std::uint16_t maxBiasedExponent = 0x7FFF;
  static constexpr std::uint64_t leadingBit = 0x8000000000000000u;
  static constexpr std::uint64_t quietBit = 0x4000000000000000u;

  constexpr SoftExtendedReal() = default;  // +0

  // The value with exactly these fields: sign, biased exponent (15 bits) and
  // significand (the leading bit included).
  static constexpr SoftExtendedReal fromBits(bool negative, std::uint16_t biasedExponent,
                                             std::uint64_t significand) {
    return SoftExtendedReal(
        static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (biasedExponent & 0x7FFFu)),
        significand);
  }

  // Exact conversions: every 64-bit integer and every single is an extended real.
  static SoftExtendedReal fromUnsigned(std::uint64_t value);
  static SoftExtendedReal fromInteger(std::int64_t value);
  // A signalling NaN is quieted and raises invalid, as loading it does.
  static SoftExtendedReal fromSingle(float value, ExtendedFlags& flags);
  static SoftExtendedReal fromSingle(float value) {
    ExtendedFlags ignored;
    return fromSingle(value, ignored);
  }

  bool negative() const { return (signAndExponent_ & 0x8000u) != 0; }
  std::uint16_t biasedExponent() const {
    return static_cast<std::uint16_t>(signAndExponent_ & 0x7FFFu);
  }
  std::uint64_t significand() const { return significand_; }
  bool isNaN() const {
    return biasedExponent() == maxBiasedExponent && (significand_ & ~leadingBit) != 0;
  }
  bool isInfinity() const {
    return biasedExponent() == maxBiasedExponent && significand_ == leadingBit;
  }
  bool isZero() const { return biasedExponent() == 0 && significand_ == 0; }

  // The four operations, each rounded once to nearest, ties to even.
  static SoftExtendedReal add(SoftExtendedReal a, SoftExtendedReal b, ExtendedFlags& flags);
  static SoftExtendedReal subtract(SoftExtendedReal a, SoftExtendedReal b, ExtendedFlags& flags);
  static SoftExtendedReal multiply(SoftExtendedReal a, SoftExtendedReal b, ExtendedFlags& flags);
  static SoftExtendedReal divide(SoftExtendedReal a, SoftExtendedReal b, ExtendedFlags& flags);

  // Ordered comparison: unordered when either is a NaN; -0 and +0 are
  // equivalent. The ordered relations (< <= > >=) raise invalid for any NaN,
  // equality only for a signalling one.
  static std::partial_ordering compare(SoftExtendedReal a, SoftExtendedReal b);
  static std::partial_ordering compareSignalling(SoftExtendedReal a, SoftExtendedReal b,
                                                 ExtendedFlags& flags);
  static std::partial_ordering compareQuiet(SoftExtendedReal a, SoftExtendedReal b,
                                            ExtendedFlags& flags);

  // Rounded to single precision, nearest, ties to even, with subnormal
  // singles; beyond the single range the result is an infinity and overflow
  // is raised.
  float toSingle(ExtendedFlags& flags) const;
  float toSingle() const {
    ExtendedFlags ignored;
    return toSingle(ignored);
  }

  // True when the magnitude is at least 2^128 - 2^103, halfway between the
  // largest single and 2^128: rounding to single would overflow.
  bool overflowsSingle() const;

  // Nearest integer, halves to the even one; empty when the result leaves
  // the signed 16-bit range or the value is a NaN.
  std::optional<std::int16_t> roundHalfEvenToInt16() const;

  friend SoftExtendedReal operator+(SoftExtendedReal a, SoftExtendedReal b) {
    ExtendedFlags ignored;
    return add(a, b, ignored);
  }
  friend SoftExtendedReal operator-(SoftExtendedReal a, SoftExtendedReal b) {
    ExtendedFlags ignored;
    return subtract(a, b, ignored);
  }
  friend SoftExtendedReal operator*(SoftExtendedReal a, SoftExtendedReal b) {
    ExtendedFlags ignored;
    return multiply(a, b, ignored);
  }
  friend SoftExtendedReal operator/(SoftExtendedReal a, SoftExtendedReal b) {
    ExtendedFlags ignored;
    return divide(a, b, ignored);
  }
  SoftExtendedReal& operator+=(SoftExtendedReal other) { return *this = *this + other; }
  SoftExtendedReal& operator-=(SoftExtendedReal other) { return *this = *this - other; }
  SoftExtendedReal& operator*=(SoftExtendedReal other) { return *this = *this * other; }
  SoftExtendedReal& operator/=(SoftExtendedReal other) { return *this = *this / other; }

  // Changes the sign only, of zeros and NaNs too; never raises anything.
  friend SoftExtendedReal operator-(SoftExtendedReal a) {
    return SoftExtendedReal(static_cast<std::uint16_t>(a.signAndExponent_ ^ 0x8000u),
                            a.significand_);
  }

  friend std::partial_ordering operator<=>(SoftExtendedReal a, SoftExtendedReal b) {
    return compare(a, b);
  }
  friend bool operator==(SoftExtendedReal a, SoftExtendedReal b) {
    return compare(a, b) == std::partial_ordering::equivalent;
  }

 private:
  // Laid out in memory as the x87 stores an extended real: the significand,
  // then sign and exponent (then padding).
  constexpr SoftExtendedReal(std::uint16_t signAndExponent, std::uint64_t significand)
      : significand_(significand), signAndExponent_(signAndExponent) {}

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

}  // namespace pairplot
