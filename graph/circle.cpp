#include "graph/circle.hpp"

#include "graph/circle_stamps.hpp"

namespace pairplot {

void drawPixelCircle(const ViewPort& view, Vga& vga, int cx, int cy, int radius, unsigned colour) {
  if (radius < 1 || radius > maxCircleRadius) return;
  // The rasterised circle never leaves the square through its four extreme
  // pixels, so when those are inside no pixel needs a test.
  const bool wholeInside = view.contains(cx, cy - radius) && view.contains(cx, cy + radius) &&
                           view.contains(cx + radius, cy) && view.contains(cx - radius, cy);
  if (wholeInside && radius <= maxStampRadius) {
    stampCircle(vga, cx, cy, radius, colour);
  } else if (wholeInside) {
    const auto write = [&vga, colour](int px, int py) { vga.setPixel(px, py, colour); };
    rasterCircle(radius, [&](int qx, int qy) { plotQuad(cx, cy, qx, qy, write); });
  } else {
    const auto writeInside = [&vga, &view, colour](int px, int py) {
      if (view.contains(px, py)) vga.setPixel(px, py, colour);
    };
    rasterCircle(radius, [&](int qx, int qy) { plotQuad(cx, cy, qx, qy, writeInside); });
  }
}

void drawCircle(GraphicsSurface& surface, ExtendedReal x, ExtendedReal y, ExtendedReal radius,
                const SourceSite& site) {
  surface.requireGraphics(site);
  const PixelPoint centre = surface.worldToPixel(x, y);
  const std::optional<int> pixelRadius = circlePixelRadius(surface.window(), radius);
  if (!pixelRadius) {
    // An invalid store into an integer; such a radius draws nothing.
    surface.errors().recordPending(overflowError);
    return;
  }
  drawPixelCircle(surface.viewPort(), surface.vga(), centre.x, centre.y, *pixelRadius,
                  surface.drawColour() & surface.maxColour());
}

}  // namespace pairplot
