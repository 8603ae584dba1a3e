#include "graph/circle.hpp"

namespace pairplot {

namespace {

// The pixel radius of a world radius: measured with the vertical scale, as
// the mode's pixels are square; already in pixels without a window.
int pixelRadiusOf(GraphicsSurface& surface, ExtendedReal radius) {
  const WorldWindow& window = surface.window();
  const ExtendedReal pixels =
      window.enabled ? radius * extendedFromSingle(window.yScale) : radius;
  const auto rounded = roundHalfEvenToInt16(pixels);
  if (!rounded) {
    // An invalid store into an integer; the most negative radius draws nothing.
    surface.errors().recordPending(overflowError);
    return offRangePixel;
  }
  return *rounded == 0 ? 1 : *rounded;
}

}  // namespace

void drawCircle(GraphicsSurface& surface, ExtendedReal x, ExtendedReal y, ExtendedReal radius,
                const SourceSite& site) {
  surface.requireGraphics(site);
  const PixelPoint centre = surface.worldToPixel(x, y);
  const unsigned colour = surface.drawColour() & surface.maxColour();
  const int r = pixelRadiusOf(surface, radius);
  if (r < 0 || r > maxCircleRadius) return;

  const int cx = centre.x;
  const int cy = centre.y;
  const ViewPort& view = surface.viewPort();
  Vga& vga = surface.vga();
  // The rasterised circle never leaves the square through its four extreme
  // pixels, so when those are inside no pixel needs a test.
  const bool wholeInside = view.contains(cx, cy - r) && view.contains(cx, cy + r) &&
                           view.contains(cx + r, cy) && view.contains(cx - r, cy);
  if (wholeInside) {
    const auto write = [&vga, colour](int px, int py) { vga.setPixel(px, py, colour); };
    rasterCircle(r, [&](int qx, int qy) { plotQuad(cx, cy, qx, qy, write); });
  } else {
    const auto writeInside = [&vga, &view, colour](int px, int py) {
      if (view.contains(px, py)) vga.setPixel(px, py, colour);
    };
    rasterCircle(r, [&](int qx, int qy) { plotQuad(cx, cy, qx, qy, writeInside); });
  }
}

}  // namespace pairplot
