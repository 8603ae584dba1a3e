/*
 * Draws plot markers: a circle alone, or a line from the pen with a circle at its end. The
 * constructor works out radius, colour and bounds once, and the drawing calls rely on them staying
 * valid. In colour 15 a line and circle are skipped when the tiles they could touch are already
 * full, and those tiles are recounted after a set number of drawn pairs.
 */
#include "graph/marker_drawer.hpp"

#include <algorithm>
#include <optional>

#include "graph/circle.hpp"
#include "graph/circle_stamps.hpp"
#include "graph/lines.hpp"

namespace pairplot {

MarkerDrawer::MarkerDrawer(GraphicsSurface& surface, ExtendedReal radius, int recountInterval)
    : surface_(&surface),
      vga_(&surface.vga()),
      view_(surface.viewPort()),
      colour_(surface.drawColour() & surface.maxColour()),
      planes_(Vga::colourPlanes(colour_)),
      recountInterval_(colour_ == 15 ? recountInterval : 0) {
  const std::optional<int> pixels = circlePixelRadius(surface.window(), radius);
  overflowAtEveryCircle_ = !pixels;
  if (pixels && *pixels >= 1 && *pixels <= maxCircleRadius) {
    radius_ = *pixels;
    // With radius 2 on the 640 x 480 view port, centres 2 to 637 across and 2 to 477 down qualify.
    // Without a usable radius the defaults 0 and -1 stay, which no centre satisfies.
    insideLeft_ = view_.left + radius_;
    insideRight_ = view_.right - radius_;
    insideTop_ = view_.top + radius_;
    insideBottom_ = view_.bottom - radius_;
  }
}

inline void MarkerDrawer::circleAtPixel(int cx, int cy) {
  if (overflowAtEveryCircle_) surface_->errors().recordPending(overflowError);
  const bool wholeInside =
      (cx >= insideLeft_) & (cx <= insideRight_) & (cy >= insideTop_) & (cy <= insideBottom_);
  if (wholeInside && radius_ == 2) {
    // The plot's usual marker, 2 pixels whatever the data.
    stampNarrowCircle<2>(*vga_, cx, cy, planes_);
  } else if (wholeInside && radius_ <= maxStampRadius) {
    stampCircle(*vga_, cx, cy, radius_, colour_);
  } else {
    drawPixelCircle(view_, *vga_, cx, cy, radius_, colour_);
  }
}

void MarkerDrawer::circleAt(float x, float y, const SourceSite& site) {
  surface_->requireGraphics(site);
  const PixelPoint centre = surface_->worldToPixel(x, y);
  circleAtPixel(centre.x, centre.y);
}

bool MarkerDrawer::changesNothing(GraphPen start, GraphPen end) const {
  // The line lies within its ends' rectangle and the circle within its
  // radius of the end; only their pixels inside the view port are drawn.
  const int left = std::max<int>(std::min<int>(start.pixelX, end.pixelX - radius_), view_.left);
  const int right = std::min<int>(std::max<int>(start.pixelX, end.pixelX + radius_), view_.right);
  const int top = std::max<int>(std::min<int>(start.pixelY, end.pixelY - radius_), view_.top);
  const int bottom = std::min<int>(std::max<int>(start.pixelY, end.pixelY + radius_), view_.bottom);
  // A rectangle wholly outside the view port comes out empty and takes the ordinary drawing path.
  return left <= right && top <= bottom && fullTiles_.cover(left, top, right, bottom);
}

void MarkerDrawer::drawLineAndCircle(GraphPen start, GraphPen end) {
  if (recountInterval_ != 0 && changesNothing(start, end)) {
    if (overflowAtEveryCircle_) surface_->errors().recordPending(overflowError);
  } else {
    drawClippedSegment(view_, *vga_,
                       PixelSegment{start.pixelX, start.pixelY, end.pixelX, end.pixelY}, colour_);
    circleAtPixel(end.pixelX, end.pixelY);
    // Skipped pairs do not count. While pixels are only added, an old tile count can miss newly
    // full tiles but stays true for those it has.
    if (recountInterval_ != 0 && ++drawnSinceCount_ == recountInterval_) {
      fullTiles_.recount(*vga_);
      drawnSinceCount_ = 0;
    }
  }
  // Recorded after a skip too, since the pixels are set either way.
  drewLine_ = true;
  lastEnd_ = end;
}

}  // namespace pairplot
