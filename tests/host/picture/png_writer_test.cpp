// The PNG of the VGA picture decodes to the same colour indices, in the
// standard palette.
#include "host/picture/png_writer.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(PngWriter, RoundTripKeepsEveryIndex) {
  Vga vga;
  for (int i = 0; i < 16; ++i) vga.setPixel(i, i, static_cast<unsigned>(i));
  vga.setPixel(639, 0, 15);
  vga.setPixel(0, 479, 7);
  vga.fillRun(240, 3, 636, 9);
  const std::vector<std::uint8_t> png = encodePng(vga);
  ASSERT_FALSE(png.empty());
  int width = 0, height = 0;
  const std::vector<std::uint8_t> indices = decodePngIndices(png, width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(indices[static_cast<std::size_t>(y * 640 + x)], vga.pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pairplot
