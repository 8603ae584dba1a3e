// Number conversion over whole ranges of values: a sample of all singles
// printed with 9 digits and read back, and every 16-bit value in each radix
// form.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/number_text.hpp"
#include "tests/hardening/round_trip.hpp"
#include "tests/support/hex.hpp"

namespace pairplot::testing {
namespace {

// A prime stride reaches every exponent and every low-bit pattern of the
// significand alike: about a million values, every sign and magnitude.
TEST(SingleRoundTrip, EveryStrideSampleComesBackBitForBit) {
  const RoundTripResult result = roundTripPatterns(0, std::uint64_t{1} << 32, 4099);
  EXPECT_GT(result.checked, 1'000'000u);
  std::string failures;
  for (const std::uint32_t bits : result.firstFailures) failures.append(" ").append(hex32(bits));
  EXPECT_EQ(result.failed, 0u) << "first failures:" << failures;
}

// The patterns at the edges: zeros, the smallest and largest subnormals and
// normals, the largest single, and the values around 1.
TEST(SingleRoundTrip, EdgePatternsComeBackBitForBit) {
  for (const std::uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x007FFFFFu,
                                   0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F7FFFFFu, 0x3F800000u,
                                   0x3F800001u, 0x4B800000u, 0x4B7FFFFFu, 0x7F000000u}) {
    EXPECT_EQ(hex32(roundTripped(bits)), hex32(bits));
  }
}

struct RadixForm {
  const char* prefix;
  int base;
};

std::string digitsOf(unsigned value, int base, bool lowerCase) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
  std::string text(digits, end);
  if (!lowerCase) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return text;
}

// Every 16-bit value in every radix form reads as the signed 16-bit integer
// with those bits; one more digit's worth beyond 16 bits reads as 0.
TEST(RadixForms, EverySixteenBitValueInEveryForm) {
  const RadixForm forms[] = {{"&H", 16}, {"&h", 16}, {"&O", 8}, {"&o", 8}, {"&Q", 8},
                             {"&q", 8},  {"&", 8},   {"&B", 2}, {"&b", 2}};
  for (const RadixForm& form : forms) {
    int wrong = 0;
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
      const bool lower = (value & 1) != 0;  // digits in either case
      const std::string text = form.prefix + digitsOf(value, form.base, lower);
      const int expected =
          value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
      if (convertNumber(text) != extendedFromInteger(expected)) {
        if (++wrong <= 5) ADD_FAILURE() << text << " should give " << expected;
      }
      // Followed by a blank and more: the number ends at the blank.
      if (convertNumber(text + " 1") != extendedFromInteger(expected)) {
        if (++wrong <= 5) ADD_FAILURE() << text << " followed by a blank";
      }
    }
    EXPECT_EQ(wrong, 0) << form.prefix;
    // Past 16 bits the result is 0, whatever follows.
    for (unsigned value : {0x10000u, 0x10001u, 0x1FFFFu, 0xFFFFFu}) {
      const std::string text = form.prefix + digitsOf(value, form.base, false);
      EXPECT_EQ(convertNumber(text), extendedFromInteger(0)) << text;
      EXPECT_EQ(convertNumber(text + "7"), extendedFromInteger(0)) << text << "7";
    }
  }
}

// Leading zeros do not count towards the 16 bits.
TEST(RadixForms, LeadingZerosAreFree) {
  EXPECT_EQ(convertNumber("&H" + std::string(40, '0') + "FFFF"), extendedFromInteger(-1));
  EXPECT_EQ(convertNumber("&B" + std::string(100, '0') + "1" + std::string(15, '0')),
            extendedFromInteger(-32768));
}

}  // namespace
}  // namespace pairplot::testing
