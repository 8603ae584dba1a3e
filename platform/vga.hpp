#pragma once
// The VGA's display memory in mode 12h: 640 x 480 pixels in four bit planes of
// 80 bytes a row, eight pixels a byte, the leftmost pixel in the most
// significant bit. The four plane bytes of one byte column are kept together in
// one 32-bit word (plane p in bits 8p..8p+7), so a pixel write touches all four
// planes with one read-modify-write, as the graphics controller's set/reset
// logic does in hardware.
#include <array>
#include <cstdint>
#include <span>

namespace pairplot {

struct PaletteColour {
  std::uint8_t red, green, blue;
};

// The standard 16-colour palette that setting the mode loads.
inline constexpr std::array<PaletteColour, 16> standardPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

class Vga {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;
  static constexpr int bytesPerRow = 80;
  static constexpr int planeCount = 4;

  // Every pixel to colour 0.
  void clear() { cells_.fill(0); }

  // x in 0..639, y in 0..479, colour 0..15 (higher bits ignored).
  void setPixel(int x, int y, unsigned colour) {
    std::uint32_t& word = cells_[cellIndex(x, y)];
    const std::uint32_t mask = (0x80u >> (x & 7)) * 0x01010101u;
    word = (word & ~mask) | (planeSpread(colour) & mask);
  }

  // Pixels x1..x2 (x1 <= x2) of row y: whole bytes at once, partial masks at the ends.
  void fillRun(int y, int x1, int x2, unsigned colour);

  // Colour index of one pixel, gathered from the four planes.
  std::uint8_t pixel(int x, int y) const;

  // One byte of one plane, as the display memory holds it.
  std::uint8_t planeByte(int plane, int y, int byteColumn) const {
    return static_cast<std::uint8_t>(cells_[static_cast<std::size_t>(y * bytesPerRow + byteColumn)] >>
                                     (8 * plane));
  }

  // All pixels as colour indices, row by row (640 x 480 bytes).
  void copyIndices(std::span<std::uint8_t, width * height> out) const;

  // True when some pixel has a colour other than 0.
  bool anyLit() const;

 private:
  static std::size_t cellIndex(int x, int y) {
    return static_cast<std::size_t>(y * bytesPerRow + (x >> 3));
  }
  // The colour's four bits each widened to a whole plane byte.
  static std::uint32_t planeSpread(unsigned colour) {
    return ((colour & 1u) ? 0x000000FFu : 0u) | ((colour & 2u) ? 0x0000FF00u : 0u) |
           ((colour & 4u) ? 0x00FF0000u : 0u) | ((colour & 8u) ? 0xFF000000u : 0u);
  }

  std::array<std::uint32_t, bytesPerRow * height> cells_{};
};

}  // namespace pairplot
