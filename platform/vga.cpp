/*
 * Reads the picture back out of its packed plane words, one pixel at a time or, through that, the
 * whole screen.
 */
#include "platform/vga.hpp"

#include <algorithm>

namespace pairplot {

std::uint8_t Vga::pixel(int x, int y) const {
  const std::uint32_t word = cells_[cellIndex(x, y)];
  const unsigned bit = 7u - static_cast<unsigned>(x & 7);
  unsigned colour = 0;
  for (int plane = 0; plane < planeCount; ++plane) {
    // For x = 10, bit is 5, so plane 2 is read from word bit 21 and adds 4.
    colour |= ((word >> (8 * plane + static_cast<int>(bit))) & 1u) << plane;
  }
  return static_cast<std::uint8_t>(colour);
}

void Vga::copyIndices(std::span<std::uint8_t, width * height> out) const {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
    }
  }
}

bool Vga::anyLit() const {
  // A nonzero word means one of its eight pixels is lit, so no pixel needs decoding.
  return std::any_of(cells_.get(), cells_.get() + cellCount,
                     [](std::uint32_t w) { return w != 0; });
}

}  // namespace pairplot
