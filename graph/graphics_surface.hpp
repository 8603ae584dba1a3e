#pragma once
// The graphics surface: the 640 x 480, 16-colour mode with its view port,
// world-coordinate window (y upwards), pen and pixel writer.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/console.hpp"
#include "core/errors.hpp"
#include "platform/environment.hpp"
#include "platform/extended_real.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

// Last point referenced, in pixels relative to the view port's top-left
// corner; the view port is always the whole screen, so these are screen
// pixels. Never clipped: the pen may stand off the screen.
struct GraphPen {
  std::int16_t pixelX = 320;
  std::int16_t pixelY = 240;
};

// World to pixel mapping, the world y axis pointing upwards.
struct WorldWindow {
  bool enabled = false;
  float xLow = 0.0f;
  float yLow = 0.0f;
  float xScale = 1.0f;  // pixels per world x unit
  float yScale = 1.0f;  // pixels per world y unit
};

struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool onScreen = false;
};

// The inclusive pixel rectangle drawing is confined to.
struct ViewPort {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 639;
  std::int16_t bottom = 479;

  // Four comparisons joined without branches: whether a pixel of a plot is
  // inside is no better predicted than a coin toss near the screen's edges.
  bool contains(int x, int y) const {
    return (x >= left) & (x <= right) & (y >= top) & (y <= bottom);
  }
  bool containsBoth(int x1, int y1, int x2, int y2) const {
    return (x1 >= left) & (x1 <= right) & (y1 >= top) & (y1 <= bottom) & (x2 >= left) &
           (x2 <= right) & (y2 >= top) & (y2 <= bottom);
  }
};

// Where a pixel coordinate goes when the mapped value leaves the 16-bit range:
// the x87 stores its "integer indefinite", the most negative value, for such
// an invalid conversion, so the pen ends up far off the screen.
inline constexpr std::int16_t offRangePixel = -32768;

// Whether this PC's display can show the 640 x 480, 16-colour mode, decided
// from what the video BIOS reports and the two environment variables that
// override it.
bool displayCanShowVgaGraphics(const VideoBios& video, const Environment& environment);

class GraphicsSurface {
 public:
  GraphicsSurface(VideoBios& video, Console& console, ErrorState& errors,
                  const Environment& environment);

  // 12: the 640 x 480, 16-colour graphics mode (error 5 on a display without
  // it); 0: back to the text mode found at start.
  void setDisplayMode(int modeNumber, const SourceSite& site = SourceSite::current());
  void setWorldWindow(ExtendedReal x1, ExtendedReal y1, ExtendedReal x2, ExtendedReal y2,
                      const SourceSite& site = SourceSite::current());
  // Maps a world point to its pixel and moves the pen there. Defined here so
  // that it is inlined into its callers (each line and circle of the plot maps
  // a point): returned from a call, the small PixelPoint is packed through
  // memory, and the partial stores and wider load stall the processor for
  // longer than the mapping itself takes.
  PixelPoint worldToPixel(ExtendedReal x, ExtendedReal y) {
    const ExtendedReal mappedX = window_.enabled ? (x - extendedFromSingle(window_.xLow)) *
                                                       extendedFromSingle(window_.xScale)
                                                 : x;
    const ExtendedReal mappedY = window_.enabled ? extendedFromInteger(viewSpanY()) -
                                                       (y - extendedFromSingle(window_.yLow)) *
                                                           extendedFromSingle(window_.yScale)
                                                 : y;
    const std::int16_t pixelX = toPixel(mappedX);
    const std::int16_t pixelY = toPixel(mappedY);
    pen_ = GraphPen{pixelX, pixelY};
    return PixelPoint{pixelX, pixelY, view_.contains(pixelX, pixelY)};
  }
  // The same for a point whose coordinates are singles, as every data
  // point's are. With a window set, both are mapped in double arithmetic
  // where that is sure to give the pixel the extended arithmetic gives, and
  // in extended arithmetic otherwise (no window, a pixel far off the screen,
  // or a mapped value too near a half pixel).
  [[gnu::always_inline]] PixelPoint worldToPixel(float x, float y) {
    if constexpr (FLT_EVAL_METHOD == 0) {
      if (window_.enabled) {
        const double mappedX = (static_cast<double>(x) - static_cast<double>(window_.xLow)) *
                               static_cast<double>(window_.xScale);
        const double mappedY = static_cast<double>(viewSpanY()) -
                               (static_cast<double>(y) - static_cast<double>(window_.yLow)) *
                                   static_cast<double>(window_.yScale);
        std::int16_t pixelX = 0;
        std::int16_t pixelY = 0;
        // Both mapped, whatever the first gives: no branch between them.
        const bool sureX = surePixel(mappedX, pixelX);
        const bool sureY = surePixel(mappedY, pixelY);
        if (sureX && sureY) [[likely]] {
          pen_ = GraphPen{pixelX, pixelY};
          return PixelPoint{pixelX, pixelY, view_.contains(pixelX, pixelY)};
        }
      }
    }
    return worldToPixelByExtended(x, y);
  }
  void plotPoint(ExtendedReal x, ExtendedReal y, unsigned colour);
  // 0: pixel x, 1: pixel y, 2: world x, 3: world y of the pen.
  ExtendedReal penCoordinate(ExtendedReal selector, const SourceSite& site = SourceSite::current());
  void clearScreen();
  // A pixel inside the view port.
  void setPixel(int x, int y, unsigned colour) {
    video_->vga().setPixel(x, y, colour & maxColour_);
  }

  // Error 5 unless the graphics mode is on.
  void requireGraphics(const SourceSite& site) {
    if (!graphicsActive_) [[unlikely]]
      refuseWithoutGraphics(site);
  }

  bool graphicsActive() const { return graphicsActive_; }
  bool canShowGraphics() const { return canShowGraphics_; }
  unsigned drawColour() const { return drawColour_; }
  unsigned maxColour() const { return maxColour_; }
  GraphPen& pen() { return pen_; }
  const WorldWindow& window() const { return window_; }
  VideoBios& video() { return *video_; }
  Vga& vga() { return video_->vga(); }
  ErrorState& errors() { return *errors_; }

  // The view port, inclusive.
  const ViewPort& viewPort() const { return view_; }
  std::int16_t viewLeft() const { return view_.left; }
  std::int16_t viewTop() const { return view_.top; }
  std::int16_t viewRight() const { return view_.right; }
  std::int16_t viewBottom() const { return view_.bottom; }
  // The pixel spans of the window mapping: 639 and 479, not 640 and 480.
  std::int16_t viewSpanX() const { return static_cast<std::int16_t>(view_.right - view_.left); }
  std::int16_t viewSpanY() const { return static_cast<std::int16_t>(view_.bottom - view_.top); }

 private:
  void enterGraphicsMode(const SourceSite& site);
  void returnToTextMode();
  void resetViewAndPen();
  void penToCentre();
  std::int16_t toPixel(ExtendedReal value) {
    const auto pixel = roundHalfEvenToInt16(value);
    if (pixel) [[likely]]
      return *pixel;
    return offRangePixelPending();
  }
  // The pixel that the extended mapping of a point gives, found from its
  // mapping in doubles; false where that is not sure.
  //
  // Each of the mappings rounds two or three times, each time by at most half
  // a unit of its result's last place: relative to its value, 2^-53 in a
  // double and 2^-64 in the extended format. Below 2^15 in magnitude, then,
  // the double lies within 2^-36 of the exact value and the extended one
  // within 2^-47. Rounding to a whole pixel changes only at half pixels, so
  // when the double is more than 2^-30 from every half pixel, the exact
  // value, the extended one and the double all round to the same pixel.
  // Larger values (which the extended mapping may find outside the 16-bit
  // range), infinities and NaNs fail the first test.
  static bool surePixel(double mapped, std::int16_t& pixel) {
    // Added and taken away again, 1.5 x 2^52 rounds a smaller value to an
    // integer, ties to even, as the extended store does.
    constexpr double roundingShift = 0x1.8p52;
    constexpr double sureDistance = 0.5 - 0x1p-30;
    if (!(std::fabs(mapped) < 32000.0)) return false;
    const double rounded = (mapped + roundingShift) - roundingShift;
    pixel = static_cast<std::int16_t>(rounded);
    return std::fabs(mapped - rounded) < sureDistance;
  }
  // The point of singles mapped in extended arithmetic: out of line, so that
  // the double mapping stays small enough to inline into the drawing loops.
  [[gnu::noinline]] PixelPoint worldToPixelByExtended(float x, float y);
  // A mapped value outside the 16-bit range: the pending invalid operation
  // and the pixel that stands for it.
  [[gnu::cold]] std::int16_t offRangePixelPending();
  [[noreturn, gnu::cold]] void refuseWithoutGraphics(const SourceSite& site);

  VideoBios* video_;
  Console* console_;
  ErrorState* errors_;
  bool canShowGraphics_;
  bool graphicsActive_ = false;
  unsigned maxColour_ = 15;
  unsigned drawColour_ = 15;
  ViewPort view_{};
  GraphPen pen_{};
  WorldWindow window_{};
};

}  // namespace pairplot
