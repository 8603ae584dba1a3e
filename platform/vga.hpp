#pragma once
// The VGA's display memory in mode 12h: 640 x 480 pixels in four bit planes of
// 80 bytes a row, eight pixels a byte, the leftmost pixel in the most
// significant bit. The four plane bytes of one byte column are kept together in
// one 32-bit word (plane p in bits 8p..8p+7), so a pixel write touches all four
// planes with one read-modify-write, as the graphics controller's set/reset
// logic does in hardware.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace pairplot {

struct PaletteColour {
  std::uint8_t red, green, blue;
};

// The standard 16-colour palette that setting the mode loads.
inline constexpr std::array<PaletteColour, 16> standardPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

class Vga {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;
  static constexpr int bytesPerRow = 80;
  static constexpr int planeCount = 4;

  // Every pixel to colour 0.
  Vga() : cells_(static_cast<std::uint32_t*>(std::calloc(cellCount, sizeof(std::uint32_t)))) {
    if (!cells_) throw std::bad_alloc();
  }
  Vga(const Vga& other) : Vga() { std::copy_n(other.cells_.get(), cellCount, cells_.get()); }
  Vga& operator=(const Vga& other) {
    std::copy_n(other.cells_.get(), cellCount, cells_.get());
    return *this;
  }

  void clear() { std::fill_n(cells_.get(), cellCount, 0u); }

  // x in 0..639, y in 0..479, colour 0..15 (higher bits ignored).
  void setPixel(int x, int y, unsigned colour) {
    writeMasked(cells_[cellIndex(x, y)], pixelMask(x), planeSpread(colour));
  }

  // Pixels x1..x2 (x1 <= x2) of row y: whole bytes at once, partial masks at the ends.
  void fillRun(int y, int x1, int x2, unsigned colour) {
    fillRowSpan(rowWords(y), x1, x2, planeSpread(colour));
  }

  // What a rasteriser that writes many pixels works with: the words of one
  // row (byte column c at index c, rows rowStride words apart), a pixel's bit
  // in all four plane bytes, a colour's four plane bytes, and the write of a
  // colour into the pixels of a word selected by a mask.
  static constexpr int rowStride = bytesPerRow;
  std::uint32_t* rowWords(int y) { return &cells_[static_cast<std::size_t>(y * bytesPerRow)]; }
  static std::uint32_t pixelMask(int x) { return pixelMasks[static_cast<std::size_t>(x & 7)]; }
  static std::uint32_t colourPlanes(unsigned colour) { return planeSpread(colour); }
  static void writeMasked(std::uint32_t& word, std::uint32_t mask, std::uint32_t planes) {
    word ^= (word ^ planes) & mask;
  }
  // Pixels x1..x2 (x1 <= x2) of the row whose words start at `row`.
  static void fillRowSpan(std::uint32_t* row, int x1, int x2, std::uint32_t planes) {
    const int firstByte = x1 >> 3;
    const int lastByte = x2 >> 3;
    const std::uint32_t headBits = 0xFFu >> (x1 & 7);
    const std::uint32_t tailBits = (0xFF00u >> ((x2 & 7) + 1)) & 0xFFu;
    if (firstByte == lastByte) {
      writeMasked(row[firstByte], (headBits & tailBits) * 0x01010101u, planes);
      return;
    }
    writeMasked(row[firstByte], headBits * 0x01010101u, planes);
    for (int column = firstByte + 1; column < lastByte; ++column) row[column] = planes;
    writeMasked(row[lastByte], tailBits * 0x01010101u, planes);
  }

  // Colour index of one pixel, gathered from the four planes.
  std::uint8_t pixel(int x, int y) const;

  // One byte of one plane, as the display memory holds it.
  std::uint8_t planeByte(int plane, int y, int byteColumn) const {
    return static_cast<std::uint8_t>(
        cells_[static_cast<std::size_t>(y * bytesPerRow + byteColumn)] >> (8 * plane));
  }

  // All pixels as colour indices, row by row (640 x 480 bytes).
  void copyIndices(std::span<std::uint8_t, width * height> out) const;

  // True when some pixel has a colour other than 0.
  bool anyLit() const;

 private:
  // Bit x mod 8 of a byte, counted from the most significant, in each plane byte.
  static constexpr std::array<std::uint32_t, 8> pixelMasks{0x80808080u, 0x40404040u, 0x20202020u,
                                                           0x10101010u, 0x08080808u, 0x04040404u,
                                                           0x02020202u, 0x01010101u};

  static std::size_t cellIndex(int x, int y) {
    return static_cast<std::size_t>(y * bytesPerRow + (x >> 3));
  }
  // The colour's four bits each widened to a whole plane byte.
  static std::uint32_t planeSpread(unsigned colour) {
    return ((colour & 1u) ? 0x000000FFu : 0u) | ((colour & 2u) ? 0x0000FF00u : 0u) |
           ((colour & 4u) ? 0x00FF0000u : 0u) | ((colour & 8u) ? 0xFF000000u : 0u);
  }

  static constexpr std::size_t cellCount = bytesPerRow * height;
  struct FreeCells {
    void operator()(std::uint32_t* cells) const { std::free(cells); }
  };
  // From calloc: a block this large comes as fresh zero pages that cost
  // nothing until the graphics mode first writes them, so a run that never
  // leaves text mode (the usage screen) does not pay for the picture.
  std::unique_ptr<std::uint32_t[], FreeCells> cells_;
};

}  // namespace pairplot
