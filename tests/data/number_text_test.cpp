// Number text to single: every row names the case it probes and gives the
// bits the single must hold, so a failure shows both patterns in hex.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/number_text.hpp"
#include "platform/bit_cast.hpp"
#include "tests/support/hex.hpp"

namespace pairplot {
namespace {

using testing::hex32;

// The x87 layout of an extended real: 64-bit significand, then sign and
// biased exponent. The program's ExtendedReal is read this way, and so is
// the C library's long double where that is the x87 format, so expected
// values can come from strtold.
struct ExtendedBits {
  std::uint16_t signAndExponent;
  std::uint64_t significand;
  bool operator==(const ExtendedBits&) const = default;
};
template <typename Real>
ExtendedBits extendedBits(const Real& value) {
  static_assert(sizeof(Real) >= 10);
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &value, sizeof bytes);
  ExtendedBits bits{};
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.signAndExponent, bytes + 8, 2);
  return bits;
}
std::string describe(const ExtendedBits& bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X %016" PRIX64, bits.signAndExponent, bits.significand);
  return text;
}

// The correctly rounded extended real of a decimal text, from the C
// library's strtold: its own bits where long double is the x87 format;
// where it is IEEE quad precision (same sign and exponent fields, 112
// fraction bits) rounded from 113 to 64 bits, nearest, ties to even. A quad
// that lies exactly halfway could have been rounded there from either side,
// and says nothing.
ExtendedBits strtoldBits(const std::string& text) {
  const long double value = std::strtold(text.c_str(), nullptr);
#if LDBL_MANT_DIG == 64
  return extendedBits(value);
#elif LDBL_MANT_DIG == 113
  const auto quad = bitCast<unsigned __int128>(value);
  auto signAndExponent = static_cast<std::uint16_t>(quad >> 112);
  const auto fraction = static_cast<std::uint64_t>(quad >> 49) & ((std::uint64_t{1} << 63) - 1);
  const std::uint64_t dropped = static_cast<std::uint64_t>(quad) & ((std::uint64_t{1} << 49) - 1);
  constexpr std::uint64_t half = std::uint64_t{1} << 48;
  EXPECT_NE(dropped, half) << text << " is halfway in quad precision: no answer";
  std::uint64_t significand = (std::uint64_t{1} << 63) | fraction;
  if (dropped > half || (dropped == half && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++signAndExponent;
    }
  }
  return {signAndExponent, significand};
#else
#error "strtoldBits knows the x87 and the IEEE quad long double"
#endif
}

struct StoreResult {
  bool overflow = false;
  std::uint32_t bits = 0;
};
// Converts and stores apart, and checks that convertAndStore, the route the
// data lines take, leaves the same destination and pending error, both for
// the text alone and for the text in padded storage whose padding looks like
// more of the number.
StoreResult convertAndStore(std::string_view text) {
  ErrorState errors;
  float destination = 1234.5f;
  storeSingle(errors, convertNumber(text), destination);
  const std::string storage = std::string(text) + "123456789.5e7d7 9,9" + std::string(32, '7');
  const PaddedText padded = PaddedText::inPaddedStorage(Text(storage.data(), text.size()));
  for (int route = 0; route < 2; ++route) {
    ErrorState routeErrors;
    float routeDestination = 1234.5f;
    if (route == 0) {
      pairplot::convertAndStore(routeErrors, text, routeDestination);
    } else {
      pairplot::convertAndStore(routeErrors, padded, routeDestination);
    }
    EXPECT_EQ(routeErrors.pendingError, errors.pendingError) << '"' << text << "\" route " << route;
    EXPECT_EQ(bitCast<std::uint32_t>(routeDestination), bitCast<std::uint32_t>(destination))
        << '"' << text << "\" route " << route;
  }
  if (errors.pendingError != 0) {
    EXPECT_EQ(errors.pendingError, overflowError) << text;
    EXPECT_EQ(bitCast<std::uint32_t>(destination), bitCast<std::uint32_t>(1234.5f))
        << "an overflowing store must leave the destination as it was: " << text;
    return {true, 0};
  }
  return {false, bitCast<std::uint32_t>(destination)};
}

struct ConversionRow {
  const char* text;
  std::uint32_t bits;  // ignored when overflow
  bool overflow = false;
};

constexpr bool overflows = true;

TEST(ConvertNumber, GivesTheListedSingleForEveryCase) {
  const std::vector<ConversionRow> rows{
      {"3.14159", 0x40490FD0},
      {"0.1", 0x3DCCCCCD},
      {"  42", 0x42280000},  // leading blanks skipped
      {"\t42", 0x42280000},  // leading tab skipped
      {"\n42", 0x42280000},  // leading line feed skipped
      {"+7", 0x40E00000},
      {"-2.5e3", 0xC51C4000},
      {"1D2", 0x42C80000},  // D is an exponent letter too
      {"5.E2", 0x43FA0000},
      {".5", 0x3F000000},
      {"-.5", 0xBF000000},
      {"1.2.3", 0x3F99999A},  // the second period ends the number
      {"1 2", 0x3F800000},    // a blank ends the number
      {"1E", 0x3F800000},
      {"1E+", 0x3F800000},
      {"1e-x", 0x3F800000},
      {"1E+-2", 0x3F800000},  // a second sign ends the exponent
      {"1E002", 0x42C80000},
      {"1E2.5", 0x42C80000},
      {"16777217", 0x4B800000},  // tie to even on the store
      {"123456789", 0x4CEB79A3},
      {"12345678901234567890", 0x5F2B54AA},  // digits after the 18th cut off
      {"3.4E38", 0x7F7FC99E},
      {"1e39", 0, overflows},
      {"1E4931", 0, overflows},  // finite in the extended format
      {"1E4932", 0x7F000000},    // beyond it: 2^127
      {"1E65540", 0x7F000000},   // the exponent saturates at 9999
      {"1e-40", 0x000116C2},     // subnormal single
      {"1e-46", 0x00000000},
      {"1E-4931", 0x00000000},
      {"", 0x00000000},
      {"E5", 0x00000000},
      {".", 0x00000000},
      {"abc", 0x00000000},
      {"-", 0x80000000},
      {"-E5", 0x80000000},
      {"-0.0", 0x80000000},
      {"- 5", 0x80000000},
      {"&HFFFF", 0xBF800000},
      {"&h1f", 0x41F80000},
      {"&O17", 0x41700000},
      {"&Q17", 0x41700000},
      {"&17", 0x41700000},
      {"&B101", 0x40A00000},
      {"&8", 0x00000000},       // no digit in base 8
      {"&H", 0x00000000},       // nothing after the letter
      {"&H10000", 0x00000000},  // beyond 16 bits
      {"&H7FFF", 0x46FFFE00},   // the largest and the smallest 16-bit values
      {"&H8000", 0xC7000000},
      {"-&H10", 0x80000000},  // the decimal form sees a sign and no digit
  };
  for (const ConversionRow& row : rows) {
    const StoreResult result = convertAndStore(row.text);
    if (row.overflow) {
      EXPECT_TRUE(result.overflow) << '"' << row.text << "\" should overflow on storing";
    } else {
      EXPECT_FALSE(result.overflow) << '"' << row.text << "\" overflowed";
      EXPECT_EQ(hex32(result.bits), hex32(row.bits)) << '"' << row.text << '"';
    }
  }
}

// Boundaries of the rules that the table above does not reach.
TEST(ConvertNumber, PinsTheEdgesOfTheScanningRules) {
  const std::vector<ConversionRow> rows{
      {"0.000125", 0x3903126F},                // leading zeros after the point move it
      {"000123", 0x42F60000},                  // leading zeros are not significant
      {"1000000000000000000000", 0x6258D727},  // 22 digits, the trailing zeros counted
      {"\r42", 0x00000000},                    // a carriage return is not skipped
      {"&o777", 0x43FF8000},
      {"&177777", 0xBF800000},  // the octal digits of -1
      {"&B2", 0x00000000},      // a digit not below the base ends the number
      {"&HFF&", 0x437F0000},    // text after the number is ignored
      {"&H-1", 0x00000000},     // no sign after the letter
      {"&hffff0", 0x00000000},  // 16 bits exceeded, whatever follows
      {"1e-4932", 0x00000000},
      {"-1E99999", 0xFF000000},  // saturated with its sign
      {"0e99999", 0x00000000},   // zeros only: the exponent does not matter
      {"-0e-99999", 0x80000000},
      {"1"
       "000000000000000000"
       "e-4950",
       0x00000000},  // a divisor beyond the range
      // 2^128 - 2^103 exactly, the overflow threshold: cut to 18 digits it
      // lies just below it and rounds to the largest single.
      {"340282356779733661637539395458142568448", 0x7F7FFFFF},
  };
  for (const ConversionRow& row : rows) {
    const StoreResult result = convertAndStore(row.text);
    EXPECT_FALSE(result.overflow) << '"' << row.text << "\" overflowed";
    EXPECT_EQ(hex32(result.bits), hex32(row.bits)) << '"' << row.text << '"';
  }
  EXPECT_TRUE(convertAndStore("3.40282356779733662e38").overflow);  // just above the threshold
}

TEST(ConvertNumber, ScansDigitsPointAndExponentApartFromTheArithmetic) {
  const NumberScan scan = scanDecimal("-00.0012345678901234567890123E+12x");
  EXPECT_TRUE(scan.negative);
  EXPECT_TRUE(scan.sawDigit);
  EXPECT_TRUE(scan.pointSeen);
  EXPECT_EQ(scan.digitCount, 23);
  EXPECT_EQ(scan.mantissa, 123456789012345678u);
  EXPECT_EQ(scan.pointPosition, -2);
  EXPECT_EQ(scan.exponent, 12);

  const NumberScan saturated = scanDecimal("7d-123456");
  EXPECT_EQ(saturated.exponent, -maxExponentDigitsValue);
  EXPECT_EQ(saturated.pointPosition, 1);
}

TEST(ConvertNumber, StaysFiniteAtTheEdgesOfTheExtendedRange) {
  for (const char* text : {"1E4931", "9.99999999999999999E4931", "1E4932", "-1E9999"}) {
    const ExtendedReal value = convertNumber(text);
    EXPECT_NE(value * extendedFromInteger(2), value) << text << " is not finite";
  }
}

TEST(StoreSingle, KeepsTheFirstPendingErrorAndTheDestination) {
  ErrorState errors;
  errors.pendingError = 11;
  float destination = 3.0f;
  storeSingle(errors, convertNumber("1e39"), destination);
  EXPECT_EQ(errors.pendingError, 11);
  EXPECT_EQ(destination, 3.0f);

  ErrorState fresh;
  storeSingle(fresh, convertNumber("-1e39"), destination);
  EXPECT_EQ(fresh.pendingError, overflowError);
  storeSingle(fresh, convertNumber("2"), destination);
  EXPECT_EQ(destination, 2.0f);
  EXPECT_EQ(fresh.pendingError, overflowError);  // a good store clears nothing
}

TEST(PowerOfTen, HoldsTheRoundedLargePowers) {
  // The check value: 10^32 has the biased exponent 4069 and significand 9DC5ADA82B70B59E.
  EXPECT_EQ(describe(extendedBits(powerOfTen(32))), "4069 9DC5ADA82B70B59E");
  // Each large power is 10^(8 x 2^b) rounded once, as glibc's strtold rounds it.
  for (int b = 0; b <= 9; ++b) {
    const int n = 8 << b;
    const std::string text = "1e" + std::to_string(n);
    EXPECT_EQ(describe(extendedBits(powerOfTen(n))), describe(strtoldBits(text))) << "10^" << n;
  }
}

TEST(PowerOfTen, IsExactUpTo27) {
  for (int n = 1; n <= 27; ++n) {
    const std::string text = "1e" + std::to_string(n);
    EXPECT_EQ(describe(extendedBits(powerOfTen(n))), describe(strtoldBits(text))) << "10^" << n;
  }
}

// Beyond the exact range the power is a sequence of rounded products, which
// is sometimes one unit off the correctly rounded power: 10^33 and 10^4097
// are such cases, and the sequence is the rule.
TEST(PowerOfTen, FollowsTheSequenceOfRoundedProducts) {
  EXPECT_EQ(describe(extendedBits(powerOfTen(33))), "406C C5371912364CE306");
  EXPECT_EQ(describe(extendedBits(powerOfTen(4097))), "7528 F57866832CA8BD82");
  EXPECT_EQ(describe(extendedBits(powerOfTen(2039))), "5A74 AA3C355A6BAE8024");
  EXPECT_EQ(describe(extendedBits(powerOfTen(4931))), "7FFB AC23C22116CBF8A4");
}

}  // namespace
}  // namespace pairplot
