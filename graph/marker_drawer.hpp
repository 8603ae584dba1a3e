#pragma once
// The pairs of a plot as they are drawn: each one's line from the pen and
// its circle. The circle's pixel radius is the same for every pair, so it is
// worked out once, and the line's end is mapped once for the line and the
// circle alike: mapping the same point again gives the same pixel and the
// same pending errors.
#include <cstdint>

#include "core/errors.hpp"
#include "graph/full_tiles.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/bit_cast.hpp"
#include "platform/extended_real.hpp"
#include "platform/vga.hpp"

namespace pairplot {

class MarkerDrawer {
 public:
  // After this many lines and circles drawn in colour 15 the drawer counts
  // again which tiles of the picture are full (graph/full_tiles.hpp).
  static constexpr int defaultRecountInterval = 4096;

  // Circles of the world radius `radius` on `surface`, whose window, view
  // port and draw colour must stay as they are while the drawer is used.
  MarkerDrawer(GraphicsSurface& surface, ExtendedReal radius,
               int recountInterval = defaultRecountInterval);

  // What drawCircle(surface, x, y, radius) does, for a point of singles.
  void circleAt(float x, float y, const SourceSite& site = SourceSite::current());

  // What lineTo(surface, x, y) and then drawCircle(surface, x, y, radius) do,
  // for a point of singles.
  // A point that maps to the pixel the last call of this function left the
  // pen on, with the pen still there, draws nothing: its line is that one
  // pixel and its circle that same circle, and setting pixels again to the
  // colour they already have changes nothing. So between the calls nothing
  // may take pixels out of the picture (a clearing, a point in colour 0).
  // Inline up to the test for that pixel, which is all that most pairs of a
  // dense series come to; the point is not handed through memory to a call.
  [[gnu::always_inline]] void lineAndCircleTo(float x, float y,
                                              const SourceSite& site = SourceSite::current()) {
    surface_->requireGraphics(site);
    const GraphPen start = surface_->pen();
    const PixelPoint end = surface_->worldToPixel(x, y);
    const GraphPen endPen{end.x, end.y};
    if (drewLine_ && samePixel(start, lastEnd_) && samePixel(endPen, lastEnd_)) {
      if (overflowAtEveryCircle_) surface_->errors().recordPending(overflowError);
      return;
    }
    drawLineAndCircle(start, endPen);
  }

  // The circles' pixel radius; 0 when they draw nothing.
  int pixelRadius() const { return radius_; }

 private:
  // Both coordinates in one comparison.
  static bool samePixel(GraphPen a, GraphPen b) {
    return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b);
  }
  void drawLineAndCircle(GraphPen start, GraphPen end);
  // Whether the line and circle from `start` to `end` would only set
  // pixels that are set already: in colour 15, all inside full tiles.
  bool changesNothing(GraphPen start, GraphPen end) const;
  void circleAtPixel(int cx, int cy);

  GraphicsSurface* surface_;
  Vga* vga_;
  ViewPort view_;
  unsigned colour_;
  std::uint32_t planes_;
  int radius_ = 0;
  // A radius outside the 16-bit range records the invalid store at every
  // circle, as drawCircle would.
  bool overflowAtEveryCircle_ = false;
  // The centres whose whole circle lies inside the view port.
  int insideLeft_ = 0;
  int insideRight_ = -1;
  int insideTop_ = 0;
  int insideBottom_ = -1;
  // Where the last line and circle ended, once there has been one.
  bool drewLine_ = false;
  GraphPen lastEnd_{};
  // The full tiles as last counted, in colour 15 only (a recount interval
  // of 0 otherwise), and the lines and circles drawn since.
  FullTiles fullTiles_;
  int recountInterval_;
  int drawnSinceCount_ = 0;
};

}  // namespace pairplot
