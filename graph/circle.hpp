#pragma once
// Circles of a world radius around a world centre, rasterised with an integer
// midpoint method and clipped to the view port; the pen moves to the centre.
#include <array>
#include <cstdint>

#include "driver/errors.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/extended_real.hpp"
#include "platform/vga.hpp"

namespace pairplot {

// The largest pixel radius drawn. The decision arithmetic was once held in 32
// bits scaled by 100, so 100 x R^2 had to fit; larger radii draw nothing.
inline constexpr int maxCircleRadius = 6553;

// A circle in the draw colour around (x, y) with the world radius `radius`,
// converted to pixels with the vertical scale.
void drawCircle(GraphicsSurface& surface, ExtendedReal x, ExtendedReal y, ExtendedReal radius,
                const SourceSite& site = SourceSite::current());

// The four pixels symmetric to the step (x, y) around the centre (cx, cy), in
// the order they are written. Where x or y is 0 a pixel comes twice.
template <typename Pixel>
constexpr void plotQuad(int cx, int cy, int x, int y, Pixel&& pixel) {
  pixel(cx + x, cy + y);
  pixel(cx + x, cy - y);
  pixel(cx - x, cy - y);
  pixel(cx - x, cy + y);
}

// Calls step(x, y) for every step of one quarter of a circle of pixel radius
// 1..maxCircleRadius, from the top (0, radius) round to the side (radius, 0).
// e is x^2 + y^2 - radius^2 throughout; each decision tests a midpoint.
template <typename Step>
constexpr void rasterCircle(int radius, Step&& step) {
  int x = 0;
  int y = radius;
  int e = 0;
  // From the top down to the 45-degree point: x always grows.
  do {
    step(x, y);
    const int c = 2 * x + 1;
    const int u = 2 * y - 1;
    if (2 * e + 2 * c >= u) {  // midpoint (x + 1, y - 1/2) outside: diagonal step
      --y;
      e -= u;
    }
    ++x;
    e += c;
  } while (x < y);
  // From there down to the horizontal axis: y always falls.
  do {
    step(x, y);
    const int c = 2 * x + 1;
    const int u = 2 * y - 1;
    if (2 * e + c <= 2 * u) {  // midpoint (x + 1/2, y - 1) inside: diagonal step
      ++x;
      e += c;
    }
    --y;
    e -= u;
  } while (y >= 0);
}

// The pixels of a small circle as one bit mask a row, so that a circle well
// inside the view port is written a byte column at a time rather than pixel
// by pixel. Row i is y = cy - radius + i; its most significant bit is
// x = cx - radius. Writing a circle's pixels in any order gives the same
// picture: every one is set to the same colour.
inline constexpr int maxStampRadius = 12;
struct CircleStamp {
  std::array<std::uint32_t, 2 * maxStampRadius + 1> rows{};
};

constexpr CircleStamp makeCircleStamp(int radius) {
  CircleStamp stamp;
  rasterCircle(radius, [&](int qx, int qy) {
    plotQuad(radius, radius, qx, qy, [&](int px, int py) {
      stamp.rows[static_cast<std::size_t>(py)] |= 0x80000000u >> px;
    });
  });
  return stamp;
}

// Entry r is the stamp of radius r; entry 0 is empty.
inline constexpr std::array<CircleStamp, maxStampRadius + 1> circleStamps = [] {
  std::array<CircleStamp, maxStampRadius + 1> stamps{};
  for (int radius = 1; radius <= maxStampRadius; ++radius) {
    stamps[static_cast<std::size_t>(radius)] = makeCircleStamp(radius);
  }
  return stamps;
}();

// A circle of radius 1..maxStampRadius whose every pixel lies on the screen.
void stampCircle(Vga& vga, int cx, int cy, int radius, unsigned colour);

}  // namespace pairplot
