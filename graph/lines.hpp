#pragma once
// Straight lines from the pen, relative pen moves by whole pixels, and the
// two pixel-level steps they share: clipping a segment to the view port and
// rasterising it.
#include <cstdint>
#include <optional>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/extended_real.hpp"
#include "platform/vga.hpp"

namespace pairplot {

// Two endpoints in pixels, y growing downwards.
struct PixelSegment {
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t x2 = 0;
  std::int16_t y2 = 0;
  bool operator==(const PixelSegment&) const = default;
};

// A line from the pen to the world point in the draw colour; the pen moves
// to the point.
void lineTo(GraphicsSurface& surface, ExtendedReal x, ExtendedReal y,
            const SourceSite& site = SourceSite::current());

// Moves the pen by whole pixels as the commands say (U D L R E F G H with an
// optional count, B: move without drawing, N: draw without moving).
void runPenCommands(GraphicsSurface& surface, Text commands,
                    const SourceSite& site = SourceSite::current());

// The part of a segment with an endpoint outside the view port that lies
// inside it, or nothing when none of it does.
std::optional<PixelSegment> clipOutsideSegment(const ViewPort& view, PixelSegment segment);

// The part of the segment inside the view port, or nothing when none of it is.
// Inline: most segments of a plot lie wholly inside, and for them the test is all.
inline std::optional<PixelSegment> clipSegment(const ViewPort& view, PixelSegment segment) {
  if (view.containsBoth(segment.x1, segment.y1, segment.x2, segment.y2)) {
    return segment;
  }
  return clipOutsideSegment(view, segment);
}

// Sets the pixels of a segment whose endpoints lie on the screen: exactly
// max(dx, dy) + 1 of them, both endpoints included.
void drawLineSegment(Vga& vga, PixelSegment segment, unsigned colour);

// The segment cut to the view port and rasterised, in `colour`.
inline void drawClippedSegment(const ViewPort& view, Vga& vga, PixelSegment segment,
                               unsigned colour) {
  if (view.containsBoth(segment.x1, segment.y1, segment.x2, segment.y2)) {
    drawLineSegment(vga, segment, colour);
  } else if (const auto visible = clipOutsideSegment(view, segment)) {
    drawLineSegment(vga, *visible, colour);
  }
}

}  // namespace pairplot
