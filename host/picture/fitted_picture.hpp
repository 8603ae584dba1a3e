#pragma once
// The 640 x 480 picture made as large as a space allows: enlarged by the
// largest whole factor that fits, every pixel a square block of the same
// colour; where even 1:1 does not fit, reduced to the largest size of the
// same 4:3 shape that fits, each shown pixel lit in the highest colour
// index of the picture's pixels under it, so that no one-pixel line or
// small circle vanishes.
#include <cstdint>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot {

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // row by row
};

// The size at which the picture fits width x height (at least 4 x 3).
PictureSize fittedSize(int width, int height);

// The largest size of the picture's 4:3 shape that fits width x height (at
// least 4 x 3), whole factor or not: for a screen that the picture must fill
// across, a phone's, where the largest whole factor would leave most of it
// empty.
PictureSize filledSize(int width, int height);

// The picture at a size fittedSize or filledSize gave. Enlarged by other
// than a whole factor, each shown pixel shows the picture's pixel under it,
// so that every pixel is shown at least once, and none is lost; reduced,
// as above.
IndexedPicture fittedPicture(const Vga& vga, PictureSize size);

}  // namespace pairplot
