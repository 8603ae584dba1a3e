#pragma once
// Circles of a world radius around a world centre, rasterised with an integer
// midpoint method and clipped to the view port; the pen moves to the centre.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Circles up to this radius span at most 2 x 4 + 1 = 9 pixels a row, which
// fit in two neighbouring byte columns whatever bit of a byte they start
// at: each row is then one 64-bit masked write over the two columns' words.
inline constexpr int maxNarrowStampRadius = 4;

// The masks of those writes, for every offset of the circle's left edge
// from the first of the two columns: 0..7, and up to 15 - 2 x radius where
// the circle lies in the last byte column of a row, whose writes start one
// column further left so as not to run past the row's end.
template <int radius>
struct NarrowStampMasks {
  static constexpr std::size_t rowCount = 2 * radius + 1;
  static constexpr std::size_t offsetCount = 16 - 2 * radius;
  std::array<std::array<std::uint64_t, rowCount>, offsetCount> rows{};
};

template <int radius>
constexpr NarrowStampMasks<radius> makeNarrowStampMasks() {
  NarrowStampMasks<radius> masks;
  const CircleStamp& stamp = circleStamps[static_cast<std::size_t>(radius)];
  for (std::size_t offset = 0; offset < masks.offsetCount; ++offset) {
    for (std::size_t i = 0; i < masks.rowCount; ++i) {
      const std::uint32_t bits = stamp.rows[i] >> offset;
      const std::uint64_t first = ((bits >> 24) & 0xFFu) * std::uint64_t{0x01010101u};
      const std::uint64_t second = ((bits >> 16) & 0xFFu) * std::uint64_t{0x01010101u};
      // The two words as one 64-bit value in memory order.
      masks.rows[offset][i] =
          std::endian::native == std::endian::little ? first | second << 32 : first << 32 | second;
    }
  }
  return masks;
}

template <int radius>
inline constexpr NarrowStampMasks<radius> narrowStampMasks = makeNarrowStampMasks<radius>();

// A circle of radius 1..maxNarrowStampRadius whose every pixel lies on the
// screen; `planes` is the colour as Vga::colourPlanes spreads it.
template <int radius>
inline void stampNarrowCircle(Vga& vga, int cx, int cy, std::uint32_t planes) {
  static_assert(radius >= 1 && radius <= maxNarrowStampRadius);
  const int left = cx - radius;
  const int firstColumn = std::min(left >> 3, Vga::bytesPerRow - 2);
  const auto& masks =
      narrowStampMasks<radius>.rows[static_cast<std::size_t>(left - 8 * firstColumn)];
  const std::uint64_t planePair = planes * std::uint64_t{0x0000000100000001u};
  std::uint32_t* const top = vga.rowWords(cy - radius) + firstColumn;
  const auto writeRows = [&](auto write) {
#pragma GCC unroll 9
    for (std::size_t i = 0; i < masks.size(); ++i) {
      std::uint32_t* const words = top + i * Vga::rowStride;
      std::uint64_t pair;
      std::memcpy(&pair, words, sizeof pair);
      write(pair, masks[i]);
      std::memcpy(words, &pair, sizeof pair);
    }
  };
  // Colour 15, the plot's, sets the pixels in every plane: a plain OR.
  if (planePair == ~std::uint64_t{0}) {
    writeRows([](std::uint64_t& pair, std::uint64_t mask) { pair |= mask; });
  } else {
    writeRows([planePair](std::uint64_t& pair, std::uint64_t mask) {
      pair ^= (pair ^ planePair) & mask;
    });
  }
}

}  // namespace pairplot
