/*
 * Turns the screen's pixels into a two-dimensional running count of all-white tiles, whose corners
 * cover() subtracts.
 */
#include "graph/full_tiles.hpp"

namespace pairplot {

void FullTiles::recount(const Vga& vga) {
  anyFull_ = false;
  for (int r = 0; r < rows; ++r) {
    int fullInRow = 0;
    for (int c = 0; c < columns; ++c) {
      bool full = true;
      for (int y = r * tileSize; y < (r + 1) * tileSize; ++y) full &= vga.columnAllWhite(y, c);
      fullInRow += full ? 1 : 0;
      anyFull_ |= full;
      // Needs the row above already final; row 0 and column 0 are never written and stay zero.
      fullBefore_[static_cast<std::size_t>((r + 1) * (columns + 1) + c + 1)] =
          static_cast<std::uint16_t>(fullBefore(r, c + 1) + fullInRow);
    }
  }
}

}  // namespace pairplot
