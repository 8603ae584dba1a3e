// bitCast reads a value's bits as another type of the same size: the bits
// themselves, never a converted value (the sign of zero, a denormal, a NaN's
// payload all kept), in constant expressions too, and only between types of
// one size.
#include "platform/bit_cast.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/hex.hpp"

namespace pairplot {
namespace {

static_assert(bitCast<std::uint32_t>(1.0f) == 0x3F800000u);
static_assert(bitCast<float>(0xC0490FDBu) == -3.14159274f);
static_assert(bitCast<std::uint64_t>(-2.0) == 0xC000000000000000u);

template <class To, class From>
concept bitCastable = requires(const From& from) {
  bitCast<To>(from);
};
static_assert(bitCastable<std::uint32_t, float>);
static_assert(!bitCastable<std::uint64_t, float>);
static_assert(!bitCastable<std::uint16_t, float>);

TEST(BitCast, KeepsEveryBitOfASingle) {
  const struct {
    const char* what;
    std::uint32_t bits;
  } rows[] = {
      {"negative zero", 0x80000000u},
      {"the smallest denormal", 0x00000001u},
      {"the largest single", 0x7F7FFFFFu},
      {"minus infinity", 0xFF800000u},
      {"a quiet NaN with a payload", 0x7FC12345u},
      {"a negative NaN", 0xFFC00001u},
  };
  for (const auto& row : rows) {
    const float value = bitCast<float>(row.bits);
    EXPECT_EQ(testing::hex32(bitCast<std::uint32_t>(value)), testing::hex32(row.bits)) << row.what;
  }
  EXPECT_TRUE(std::signbit(bitCast<float>(0x80000000u)));
  EXPECT_EQ(bitCast<float>(0x00000001u), std::numeric_limits<float>::denorm_min());
}

}  // namespace
}  // namespace pairplot
