#pragma once
// The picture a list of marker centres should give, computed from the drawing
// rules themselves rather than by the code that draws: each line is the
// nearest pixel to the ideal line at every step along its longer axis, a
// tie rounding away from the end at the smaller x; each marker is the ring of
// 12 pixels; both cut to the screen.
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/graph/surface_fixture.hpp"

namespace pairplot::testing {

inline bool onScreen(Pixel p) {
  return p.first >= 0 && p.first <= 639 && p.second >= 0 && p.second <= 479;
}

inline void addExpectedLine(PixelSet& pixels, Pixel from, Pixel to) {
  if (from.first >= to.first) std::swap(from, to);
  const int dx = to.first - from.first;
  const int dy = std::abs(to.second - from.second);
  const int rowStep = from.second < to.second ? 1 : -1;
  if (dx >= dy) {
    for (int i = 0; i <= dx; ++i) {
      const int rows = dx == 0 ? 0 : (2 * i * dy + dx) / (2 * dx);
      pixels.insert({from.first + i, from.second + rowStep * rows});
    }
  } else {
    for (int j = 0; j <= dy; ++j) {
      pixels.insert({from.first + (2 * j * dx + dy) / (2 * dy), from.second + rowStep * j});
    }
  }
}

inline void addExpectedMarker(PixelSet& pixels, Pixel centre) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const bool ring = (std::abs(dx) == 2) != (std::abs(dy) == 2);
      const Pixel p{centre.first + dx, centre.second + dy};
      if (ring && onScreen(p)) pixels.insert(p);
    }
  }
}

// Centres on the screen, joined in order and each marked.
inline PixelSet expectedPicture(const std::vector<Pixel>& centres) {
  PixelSet pixels;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (i > 0) addExpectedLine(pixels, centres[i - 1], centres[i]);
    pixels.insert(centres[i]);
    addExpectedMarker(pixels, centres[i]);
  }
  return pixels;
}

}  // namespace pairplot::testing
