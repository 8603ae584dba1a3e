#pragma once
// The pixels of small circles worked out at compile time, so that a circle
// wholly inside the view port is written a byte column or two at a time
// rather than pixel by pixel. Writing a circle's pixels in any order gives
// the same picture: every one is set to the same colour.
#include <array>
#include <cstddef>
#include <cstdint>

#include "graph/circle.hpp"
#include "platform/vga.hpp"

namespace pairplot {

// The pixels of a circle as one bit mask a row. Row i is y = cy - radius + i;
// its most significant bit is x = cx - radius.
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
// fit in a two-column window whatever bit of a byte they start at: each row
// is then one write over the window.
inline constexpr int maxNarrowStampRadius = 4;

// The masks of those writes, for every offset of the circle's left edge in
// its window: 0..7, and up to 15 - 2 x radius where the circle lies in the
// last byte column of a row.
template <int radius>
struct NarrowStampMasks {
  static constexpr std::size_t rowCount = 2 * radius + 1;
  static constexpr std::size_t offsetCount = 16 - 2 * radius;
  std::array<std::array<Vga::TwoColumnMask, rowCount>, offsetCount> rows{};
};

template <int radius>
constexpr NarrowStampMasks<radius> makeNarrowStampMasks() {
  NarrowStampMasks<radius> masks;
  const CircleStamp& stamp = circleStamps[static_cast<std::size_t>(radius)];
  for (std::size_t offset = 0; offset < masks.offsetCount; ++offset) {
    for (std::size_t i = 0; i < masks.rowCount; ++i) {
      // The stamp row's first 16 pixels, moved right by the offset.
      masks.rows[offset][i] = Vga::twoColumnMask((stamp.rows[i] >> offset) >> 16);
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
  const Vga::TwoColumnWindow window = Vga::twoColumnWindowAt(cx - radius);
  const auto& masks = narrowStampMasks<radius>.rows[static_cast<std::size_t>(window.offset)];
  const Vga::Row top = vga.row(cy - radius);
  Vga::withWriterFor(planes, [&](auto write) {
#pragma GCC unroll 9
    for (std::size_t i = 0; i < masks.size(); ++i) {
      Vga::writeTwoColumns(top.step(static_cast<std::ptrdiff_t>(i)), window.firstColumn, masks[i],
                           write);
    }
  });
}

}  // namespace pairplot
