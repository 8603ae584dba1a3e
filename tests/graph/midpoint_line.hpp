#pragma once
// The midpoint rule of the line rasteriser written out literally, one
// decision per pixel, and a check of drawLineSegment against it.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graph/lines.hpp"
#include "platform/vga.hpp"

namespace pairplot::testing {

// The midpoint rule written out literally, one decision per pixel.
template <typename Plot>
void midpointLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int rowStep = y1 < y2 ? 1 : -1;
  int x = x1;
  int y = y1;
  plot(x, y);
  if (dx >= dy) {
    int d = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      if (d >= 0) {
        y += rowStep;
        d += 2 * dy - 2 * dx;
      } else {
        d += 2 * dy;
      }
      ++x;
      plot(x, y);
    }
  } else {
    int d = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      if (d >= 0) {
        ++x;
        d += 2 * dx - 2 * dy;
      } else {
        d += 2 * dx;
      }
      y += rowStep;
      plot(x, y);
    }
  }
}

// Draws the segment on a blank picture in `colour` and checks that exactly
// the pixels of the midpoint rule took it; nothing else may change, not even
// in the rows just above and below. Leaves the picture blank again.
inline bool drawsExactlyTheMidpointPixels(Vga& vga, PixelSegment segment, unsigned colour) {
  drawLineSegment(vga, segment, colour);
  bool allSet = true;
  midpointLine(segment.x1, segment.y1, segment.x2, segment.y2, [&](int x, int y) {
    allSet = allSet && vga.pixel(x, y) == colour;
    vga.setPixel(x, y, 0);
  });
  const int top = std::min(segment.y1, segment.y2);
  const int bottom = std::max(segment.y1, segment.y2);
  bool nothingElse = true;
  for (int y = std::max(top - 1, 0); y <= std::min(bottom + 1, Vga::height - 1); ++y) {
    if (!vga.rowBlank(y)) {
      nothingElse = false;
      vga.clearRow(y);
    }
  }
  return allSet && nothingElse;
}

}  // namespace pairplot::testing
