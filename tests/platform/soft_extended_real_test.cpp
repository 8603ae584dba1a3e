// The software extended real on its own, on any host: the values and flags
// that the program's arithmetic depends on, checked against known bits.
#include "platform/soft_extended_real.hpp"
#include "platform/byte_order.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace pairplot {
namespace {

using Soft = SoftExtendedReal;

// Copying the bytes lets the tests compare exact encodings: as floats, -0.0f and 0.0f would
// compare equal although their bits differ.
std::uint32_t singleBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

Soft integer(std::int64_t value) { return Soft::fromInteger(value); }
// The bias is added to give the stored exponent, so 2^-1 is stored as 0x3FFE. The sum must stay
// within 1 to 0x7FFE: 0 is the subnormal range, 0x7FFF holds infinities and NaNs, and the cast
// would wrap anything outside 16 bits.
Soft powerOfTwo(int exponent) {
  return Soft::fromBits(false, static_cast<std::uint16_t>(exponent + Soft::exponentBias),
                        Soft::leadingBit);
}
// Stored exponent 0 has the same scale as 1, so the lowest significand bit alone is worth 2^(1 -
// 16383 - 63) = 2^-16445.
const Soft minSubnormal = Soft::fromBits(false, 0, 1);
const Soft maxFinite = Soft::fromBits(false, 0x7FFE, ~std::uint64_t{0});

// Checks the three fields separately because operator== cannot: it takes both zeros as equal and a
// NaN as unequal to itself.
void expectBits(Soft value, bool negative, unsigned exponent, std::uint64_t significand) {
  EXPECT_EQ(value.negative(), negative);
  EXPECT_EQ(value.biasedExponent(), exponent) << std::hex << value.biasedExponent();
  EXPECT_EQ(value.significand(), significand) << std::hex << value.significand();
}

TEST(SoftExtendedReal, ExactConversionsFromIntegersAndSingles) {
  expectBits(Soft::fromUnsigned(0), false, 0, 0);
  expectBits(Soft::fromUnsigned(1), false, 0x3FFF, Soft::leadingBit);
  // The value lies between 2^59 and 2^60, so its top bit is bit 59 and a shift by 4 brings it to
  // bit 63.
  expectBits(Soft::fromUnsigned(999999999999999999u), false, 0x3FFF + 59, 999999999999999999u << 4);
  expectBits(Soft::fromUnsigned(~std::uint64_t{0}), false, 0x3FFF + 63, ~std::uint64_t{0});
  expectBits(Soft::fromInteger(-639), true, 0x3FFF + 9, std::uint64_t{639} << 54);
  // The magnitude 2^63 does not fit in an int64_t, so a conversion that negated the signed value
  // would overflow here.
  expectBits(Soft::fromInteger(INT64_MIN), true, 0x3FFF + 63, Soft::leadingBit);
  expectBits(Soft::fromSingle(-0.0f), true, 0, 0);
  // The single's 24-bit significand 0xCCCCCD moves up 40 bits, and its exponent of -4 becomes
  // 0x3FFF - 4.
  expectBits(Soft::fromSingle(0.1f), false, 0x3FFB, 0xCCCCCD0000000000u);
  // The smallest subnormal single, 2^-149, is a normal extended real.
  float smallest;
  const std::uint32_t one = 1;
  std::memcpy(&smallest, &one, sizeof smallest);
  expectBits(Soft::fromSingle(smallest), false, 0x3FFF - 149, Soft::leadingBit);
}

// Code that copies the bytes of an extended real sees the x87's memory
// format: the 64-bit significand first, then the 16-bit sign and biased
// exponent, each in the machine's byte order (the x87's own, little-endian,
// on a little-endian machine).
TEST(SoftExtendedReal, MemoryLayoutIsTheX87s) {
  const Soft value = -Soft::fromUnsigned(3);
  // The object may be larger than ten bytes through padding, so only the first ten are compared
  // below. For -3 the significand is 0xC000000000000000, and exponent 0x4000 with the sign bit
  // gives 0xC000.
  unsigned char bytes[sizeof(Soft)];
  std::memcpy(bytes, &value, sizeof bytes);
  const unsigned char x87[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0xC0};
  const unsigned char bigEndian[10] = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00};
  EXPECT_EQ(std::memcmp(bytes, littleEndianMachine ? x87 : bigEndian, 10), 0);
}

// 10^16 is exact; its square rounds to the 10^32 that the number reader's
// power table holds.
TEST(SoftExtendedReal, TenToTheThirtySecondRoundsToTheKnownBits) {
  const Soft tenToSixteen = Soft::fromUnsigned(10000000000000000u);
  ExtendedFlags flags;
  // 10^32 is 2^32 x 5^32, and 5^32 needs 75 bits, more than the significand's 64, so the product
  // has to be inexact.
  const Soft square = Soft::multiply(tenToSixteen, tenToSixteen, flags);
  expectBits(square, false, 0x4069, 0x9DC5ADA82B70B59Eu);
  EXPECT_TRUE(flags.inexact);
  EXPECT_FALSE(flags.overflow || flags.underflow || flags.invalid);
}

TEST(SoftExtendedReal, RoundsToSingleNearestTiesToEven) {
  struct Case {
    Soft value;
    std::uint32_t bits;
  };
  // Above 2^24 singles are 2 apart, so 16777217 lies halfway between 16777216 and 16777218. Below
  // 2^-126 they are 2^-149 apart, which makes odd multiples of 2^-150 the ties there.
  const Case cases[] = {
      {Soft::fromUnsigned(16777217), 0x4B800000u},  // tie, down to even
      {Soft::fromUnsigned(16777219), 0x4B800002u},  // tie, up to even
      {Soft::fromUnsigned(123456789), 0x4CEB79A3u},
      {Soft::fromUnsigned(1) / Soft::fromUnsigned(10), 0x3DCCCCCDu},
      {-Soft::fromUnsigned(2500), 0xC51C4000u},
      {powerOfTwo(127), 0x7F000000u},
      {powerOfTwo(-149), 0x00000001u},
      {powerOfTwo(-150), 0x00000000u},                        // tie between 0 and 2^-149
      {powerOfTwo(-150) * integer(3), 0x00000002u},           // tie between 1 and 2 places
      {-(powerOfTwo(-126) - powerOfTwo(-150)), 0x80800000u},  // rounds up to the smallest normal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(singleBits(c.value.toSingle()), c.bits) << std::hex << c.bits;
  }
}

TEST(SoftExtendedReal, SingleOverflowThresholdIsHalfwayToTwoToThe128) {
  // The largest single is 2^128 - 2^104. This value is halfway from it to 2^128, and the tie goes
  // to the even side, which is 2^128 and out of range.
  const Soft threshold = powerOfTwo(128) - powerOfTwo(103);
  const Soft justBelow =
      Soft::fromBits(false, threshold.biasedExponent(), threshold.significand() - 1);
  EXPECT_TRUE(threshold.overflowsSingle());
  EXPECT_TRUE((-threshold).overflowsSingle());
  EXPECT_TRUE(Soft::fromBits(false, 0x7FFF, Soft::leadingBit).overflowsSingle());
  EXPECT_FALSE(justBelow.overflowsSingle());
  EXPECT_EQ(singleBits(justBelow.toSingle()), 0x7F7FFFFFu);
  ExtendedFlags flags;
  EXPECT_EQ(singleBits(threshold.toSingle(flags)), 0x7F800000u);
  EXPECT_TRUE(flags.overflow);
  const Soft nan = Soft::fromUnsigned(0) / Soft::fromUnsigned(0);
  EXPECT_FALSE(nan.overflowsSingle());
}

TEST(SoftExtendedReal, RoundsToInt16HalvesToEven) {
  const Soft half = powerOfTwo(-1);
  struct Case {
    Soft value;
    std::optional<std::int16_t> expected;
  };
  // The range applies to the rounded value: 32767.5 ties to 32768 and has no result, while
  // -32768.5 ties to -32768 and fits. 65536 + 5 would pass for 5 if the value were cut to 16 bits
  // before the range check.
  const Case cases[] = {
      {half, 0},
      {integer(1) + half, 2},
      {integer(2) + half, 2},
      {-half, 0},
      {-(integer(3) + half), -4},
      {integer(639), 639},
      {integer(32767), 32767},
      {integer(32767) + half, std::nullopt},
      {integer(32767) + half - powerOfTwo(-40), 32767},
      {-(integer(32768) + half), -32768},
      {-(integer(32768) + half + powerOfTwo(-40)), std::nullopt},
      {integer(65536 + 5), std::nullopt},
      {minSubnormal, 0},
      {maxFinite, std::nullopt},
      {Soft::fromUnsigned(0) / Soft::fromUnsigned(0), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.roundHalfEvenToInt16(), c.expected)
        << std::hex << c.value.biasedExponent() << ":" << c.value.significand();
  }
}

TEST(SoftExtendedReal, ZerosKeepTheirSignAndCompareEqual) {
  const Soft zero;
  const Soft negativeZero = -zero;
  EXPECT_TRUE(negativeZero.negative());
  EXPECT_TRUE(negativeZero == zero);
  EXPECT_FALSE(negativeZero < zero);
  // A sum of two zeros is negative only if both are; products and quotients take the sign from
  // both operands, even when the result is zero.
  EXPECT_TRUE((negativeZero + negativeZero).negative());
  EXPECT_FALSE((negativeZero + zero).negative());
  EXPECT_FALSE((integer(5) - integer(5)).negative());  // an exact zero sum is +0
  EXPECT_TRUE((negativeZero * integer(3)).negative());
  EXPECT_TRUE((zero / integer(-3)).negative());
}

TEST(SoftExtendedReal, InvalidOperationsGiveTheDefaultNaNUnordered) {
  const Soft zero;
  const Soft infinity = Soft::fromBits(false, 0x7FFF, Soft::leadingBit);
  struct Case {
    Soft a, b;
    Soft (*operation)(Soft, Soft, ExtendedFlags&);
  };
  const Case cases[] = {
      {zero, zero, Soft::divide},       {infinity, infinity, Soft::divide},
      {infinity, zero, Soft::multiply}, {infinity, infinity, Soft::subtract},
      {infinity, -infinity, Soft::add},
  };
  for (const Case& c : cases) {
    // Flags start clear for each case, so one raised by an earlier operation cannot satisfy the
    // check.
    ExtendedFlags flags;
    const Soft nan = c.operation(c.a, c.b, flags);
    expectBits(nan, true, 0x7FFF, 0xC000000000000000u);
    EXPECT_TRUE(flags.invalid);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    // Both orderings must be false, so >= cannot be computed as the negation of <.
    EXPECT_FALSE(nan < integer(1) || nan >= integer(1));
    ExtendedFlags compareFlags;
    EXPECT_EQ(Soft::compareQuiet(nan, nan, compareFlags), std::partial_ordering::unordered);
    EXPECT_FALSE(compareFlags.invalid);  // a quiet NaN only signals when ordered
    // Must come after the quiet comparison's check: the flags are still clear, so the invalid flag
    // can only stem from this call.
    Soft::compareSignalling(nan, zero, compareFlags);
    EXPECT_TRUE(compareFlags.invalid);
  }
}

TEST(SoftExtendedReal, OverflowAndDivisionByZeroAreFlagged) {
  ExtendedFlags flags;
  const Soft tooLarge = Soft::multiply(maxFinite, integer(2), flags);
  EXPECT_TRUE(tooLarge.isInfinity());
  EXPECT_TRUE(flags.overflow && flags.inexact);
  EXPECT_FALSE(flags.divisionByZero);

  ExtendedFlags divisionFlags;
  // The infinity is the exact result of dividing by zero, hence neither overflow nor inexact.
  const Soft quotient = Soft::divide(integer(-639), Soft(), divisionFlags);
  EXPECT_TRUE(quotient.isInfinity() && quotient.negative());
  EXPECT_TRUE(divisionFlags.divisionByZero);
  EXPECT_FALSE(divisionFlags.overflow || divisionFlags.invalid || divisionFlags.inexact);

  // Rounding up to the largest finite value is no overflow.
  ExtendedFlags fitFlags;
  // The last place of maxFinite has exponent 0x7FFE - 63, so the addend is a quarter of it and the
  // sum rounds to maxFinite. Half a place, at 0x7FFE - 64, would tie to even and carry into
  // infinity.
  const Soft fits =
      Soft::add(maxFinite, Soft::fromBits(false, 0x7FFE - 65, Soft::leadingBit), fitFlags);
  EXPECT_FALSE(fits.isInfinity());
  EXPECT_FALSE(fitFlags.overflow);
}

TEST(SoftExtendedReal, GradualUnderflow) {
  const Soft minNormal = Soft::fromBits(false, 1, Soft::leadingBit);
  ExtendedFlags exactFlags;
  // Half of the smallest normal is 2^62 subnormal places, so no bit is lost.
  expectBits(Soft::divide(minNormal, integer(2), exactFlags), false, 0, Soft::leadingBit >> 1);
  EXPECT_FALSE(exactFlags.underflow || exactFlags.inexact);  // exact subnormals are silent

  ExtendedFlags tieFlags;
  expectBits(Soft::divide(minSubnormal, integer(2), tieFlags), false, 0, 0);  // tie to even 0
  EXPECT_TRUE(tieFlags.underflow && tieFlags.inexact);
  expectBits(
      Soft::multiply(minSubnormal, Soft::fromBits(false, 0x3FFF, 0xC000000000000000u), tieFlags),
      false, 0, 2);  // 1.5 places: tie to even 2
  expectBits(minSubnormal + minSubnormal, false, 0, 2);

  // (1 - 2^-66) x 2^-16382 rounds up to the smallest normal. Tininess is
  // judged after rounding, so this is inexact but no underflow.
  const Soft justBelowOne = Soft::fromBits(false, 0x3FFE, ((std::uint64_t{1} << 33) - 1) << 31);
  // Bit 30 is 2^-33 of the leading bit, so the factors are 1 - 2^-33 and (1 + 2^-33) x 2^-16382.
  // Their product falls short of the smallest normal by a quarter of a 64-bit place, and so rounds
  // up to it even with an unlimited exponent range.
  const Soft justAboveMinNormal = Soft::fromBits(false, 1, Soft::leadingBit | (1u << 30));
  ExtendedFlags roundedUpFlags;
  expectBits(Soft::multiply(justBelowOne, justAboveMinNormal, roundedUpFlags), false, 1,
             Soft::leadingBit);
  EXPECT_TRUE(roundedUpFlags.inexact);
  EXPECT_FALSE(roundedUpFlags.underflow);
  // The difference is 2^63 - 1 places: the borrow clears the leading bit, sets all below it and
  // drops the stored exponent to 0.
  expectBits(minNormal - minSubnormal, false, 0, ~Soft::leadingBit);
}

}  // namespace
}  // namespace pairplot
