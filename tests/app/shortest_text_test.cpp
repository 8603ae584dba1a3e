#include "app/shortest_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/bit_cast.hpp"
#include "tests/support/hex.hpp"

namespace pairplot {
namespace {

std::string toChars(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The lines after a run must read alike on every host, and the page's
// library has no floating-point to_chars: the printf-made text must be
// to_chars's exactly.
TEST(ShortestText, IsToCharsForSinglesOfEveryMagnitude) {
  // Every 16411th bit pattern reaches every exponent with many significands
  // (about 260000 singles, both signs); the named ones are the edges.
  int checked = 0;
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 16411) {
    const float value = bitCast<float>(static_cast<std::uint32_t>(bits));
    ASSERT_EQ(shortestText(value), toChars(value))
        << testing::hex32(static_cast<std::uint32_t>(bits));
    ++checked;
  }
  EXPECT_GT(checked, 260000);
  for (const float value : {0.0f,
                            -0.0f,
                            1.0f,
                            0.1f,
                            0.3f,
                            1e-4f,
                            1e-5f,
                            1.5e-7f,
                            100.0f,
                            1e7f,
                            1.2e7f,
                            12345678.0f,
                            123456790.0f,
                            16777216.0f,
                            4294967296.0f,
                            1e15f,
                            1e16f,
                            32767.0f,
                            -32766.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(shortestText(value), toChars(value)) << testing::hex32(bitCast<std::uint32_t>(value));
  }
}

}  // namespace
}  // namespace pairplot
