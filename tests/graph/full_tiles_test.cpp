// The count of full tiles: which rectangles of the picture lie wholly in
// tiles whose every pixel has colour 15.
#include <gtest/gtest.h>

#include "graph/full_tiles.hpp"

namespace pairplot {
namespace {

// Fills the tile at tile column c and tile row r, all but `missing` pixels
// (counted from its top-left, row by row).
void fillTile(Vga& vga, int c, int r, int missing = 0) {
  int skipped = 0;
  for (int y = 8 * r; y < 8 * r + 8; ++y) {
    for (int x = 8 * c; x < 8 * c + 8; ++x) {
      if (skipped++ < missing) continue;
      vga.setPixel(x, y, 15);
    }
  }
}

TEST(FullTiles, CoverOnlyRectanglesWhollyInsideFullTiles) {
  Vga vga;
  FullTiles tiles;
  tiles.recount(vga);
  EXPECT_FALSE(tiles.cover(0, 0, 0, 0)) << "a blank picture has no full tile";

  for (int c = 10; c <= 12; ++c) {
    for (int r = 5; r <= 6; ++r) fillTile(vga, c, r);
  }
  fillTile(vga, 79, 59);   // the bottom-right corner
  fillTile(vga, 0, 0, 1);  // all but one pixel
  fillTile(vga, 13, 5);
  vga.setPixel(110, 41, 14);  // and one pixel of another colour in a full tile
  tiles.recount(vga);

  EXPECT_TRUE(tiles.cover(80, 40, 103, 55)) << "the whole block of six tiles";
  EXPECT_TRUE(tiles.cover(85, 47, 86, 48)) << "inside one tile, across no edge";
  EXPECT_TRUE(tiles.cover(95, 44, 96, 52)) << "across tile edges inside the block";
  EXPECT_FALSE(tiles.cover(79, 40, 103, 55)) << "one column to the left of the block";
  EXPECT_FALSE(tiles.cover(80, 40, 103, 56)) << "one row below the block";
  EXPECT_FALSE(tiles.cover(80, 40, 111, 47)) << "into tile (13, 5), not all white";
  EXPECT_TRUE(tiles.cover(632, 472, 639, 479)) << "the corner tile";
  EXPECT_FALSE(tiles.cover(631, 472, 639, 479));
  EXPECT_FALSE(tiles.cover(1, 1, 7, 7)) << "a tile with one pixel missing";

  // The count is of the picture as it was: a change shows at the next count.
  fillTile(vga, 0, 0);
  EXPECT_FALSE(tiles.cover(0, 0, 7, 7));
  tiles.recount(vga);
  EXPECT_TRUE(tiles.cover(0, 0, 7, 7));
}

}  // namespace
}  // namespace pairplot
