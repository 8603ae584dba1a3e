#pragma once
// Circles of a world radius around a world centre, rasterised with an integer
// midpoint method and clipped to the view port; the pen moves to the centre.
// Small circles wholly inside are written from precomputed stamps
// (graph/circle_stamps.hpp) with the same pixels.
#include <optional>

#include "core/errors.hpp"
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

// The pixel radius of a world radius: measured with the vertical scale, as
// the mode's pixels are square, already in pixels without a window; 0 is
// taken as 1. Empty when the rounded value leaves the 16-bit range, an
// invalid store that the caller records as a pending overflow.
// Inline: a long double handed to a call goes through memory, which costs
// more than the product and the rounding.
inline std::optional<int> circlePixelRadius(const WorldWindow& window, ExtendedReal radius) {
  const ExtendedReal pixels = window.enabled ? radius * extendedFromSingle(window.yScale) : radius;
  const auto rounded = roundHalfEvenToInt16(pixels);
  if (!rounded) return std::nullopt;
  return *rounded == 0 ? 1 : *rounded;
}

// The circle of pixel radius `radius` around the pixel (cx, cy), cut to the
// view port, in `colour`; a radius outside 1..maxCircleRadius draws nothing.
void drawPixelCircle(const ViewPort& view, Vga& vga, int cx, int cy, int radius, unsigned colour);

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

}  // namespace pairplot
