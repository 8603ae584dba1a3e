#include "platform/vga.hpp"

#include <algorithm>

namespace pairplot {

void Vga::fillRun(int y, int x1, int x2, unsigned colour) {
  const int firstByte = x1 >> 3;
  const int lastByte = x2 >> 3;
  const std::uint32_t spread = planeSpread(colour);
  std::uint32_t* row = &cells_[static_cast<std::size_t>(y * bytesPerRow)];
  const auto write = [&](int byteColumn, std::uint32_t bits) {
    const std::uint32_t mask = bits * 0x01010101u;
    row[byteColumn] = (row[byteColumn] & ~mask) | (spread & mask);
  };
  const std::uint32_t headBits = 0xFFu >> (x1 & 7);
  const std::uint32_t tailBits = (0xFF00u >> ((x2 & 7) + 1)) & 0xFFu;
  if (firstByte == lastByte) {
    write(firstByte, headBits & tailBits);
    return;
  }
  write(firstByte, headBits);
  std::fill(row + firstByte + 1, row + lastByte, spread);
  write(lastByte, tailBits);
}

std::uint8_t Vga::pixel(int x, int y) const {
  const std::uint32_t word = cells_[cellIndex(x, y)];
  const unsigned bit = 7u - static_cast<unsigned>(x & 7);
  unsigned colour = 0;
  for (int plane = 0; plane < planeCount; ++plane) {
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
  return std::any_of(cells_.begin(), cells_.end(), [](std::uint32_t w) { return w != 0; });
}

}  // namespace pairplot
