// The PNG of the VGA picture decodes to the same colour indices, in the
// standard palette, read back by the tests' own reader.
#include "host/picture/png_writer.hpp"

#include <gtest/gtest.h>

#include "tests/support/png_decoder.hpp"

namespace pairplot {
namespace {

std::vector<std::array<std::uint8_t, 3>> standardColours() {
  std::vector<std::array<std::uint8_t, 3>> colours;
  for (const PaletteColour& colour : standardPalette) {
    colours.push_back({colour.red, colour.green, colour.blue});
  }
  return colours;
}

TEST(PngWriter, RoundTripKeepsEveryIndex) {
  Vga vga;
  for (int i = 0; i < 16; ++i) vga.setPixel(i, i, static_cast<unsigned>(i));
  vga.setPixel(639, 0, 15);
  vga.setPixel(0, 479, 7);
  vga.fillRun(240, 3, 636, 9);
  const EncodedPng encoded = encodePng(vga);
  ASSERT_TRUE(encoded.made()) << encoded.failure;
  const std::vector<std::uint8_t>& png = encoded.bytes;
  const std::optional<testing::PalettePng> decoded = testing::decodePalettePng(png);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->width, 640);
  ASSERT_EQ(decoded->height, 480);
  EXPECT_EQ(decoded->palette, standardColours());
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(decoded->indices[static_cast<std::size_t>(y * 640 + x)], vga.pixel(x, y))
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pairplot
