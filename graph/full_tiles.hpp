#pragma once
// Which tiles of the picture, 8 pixels (a byte column) wide and 8 rows high,
// have every pixel in colour 15, counted so that any rectangle of tiles is
// asked about in four look-ups. Drawing in colour 15 inside such tiles sets
// pixels that are set already, so a plot whose picture has filled up (a
// scatter of many points fills the screen) can pass over the lines and
// circles that lie wholly inside them.
#include <array>
#include <cstdint>

#include "platform/vga.hpp"

namespace pairplot {

class FullTiles {
 public:
  static constexpr int tileSize = 8;
  static constexpr int columns = Vga::width / tileSize;
  static constexpr int rows = Vga::height / tileSize;

  // Counts the full tiles of `vga` afresh.
  void recount(const Vga& vga);
  // Whether every pixel of the rectangle left..right x top..bottom
  // (inclusive, on the screen) lay in a full tile at the last count.
  bool cover(int left, int top, int right, int bottom) const {
    if (!anyFull_) return false;
    const int c0 = left / tileSize;
    const int c1 = right / tileSize + 1;
    const int r0 = top / tileSize;
    const int r1 = bottom / tileSize + 1;
    const int full =
        fullBefore(r1, c1) - fullBefore(r0, c1) - fullBefore(r1, c0) + fullBefore(r0, c0);
    return full == (r1 - r0) * (c1 - c0);
  }

 private:
  // The full tiles above row r and left of column c (in tiles).
  int fullBefore(int r, int c) const {
    return fullBefore_[static_cast<std::size_t>(r * (columns + 1) + c)];
  }

  bool anyFull_ = false;
  std::array<std::uint16_t, (rows + 1) * (columns + 1)> fullBefore_{};
};

}  // namespace pairplot
