#pragma once
// The graphics surface: the 640 x 480, 16-colour mode with its view port,
// world-coordinate window (y upwards), pen and pixel writer.
#include <cstdint>

#include "driver/console.hpp"
#include "driver/errors.hpp"
#include "platform/environment.hpp"
#include "platform/extended_real.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

struct GraphPen {
  std::int16_t pixelX = 320;
  std::int16_t pixelY = 240;
};

struct WorldWindow {
  bool enabled = false;
  float xLow = 0.0f;
  float yLow = 0.0f;
  float xScale = 1.0f;
  float yScale = 1.0f;
};

struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool onScreen = false;
};

class GraphicsSurface {
 public:
  GraphicsSurface(VideoBios& video, Console& console, ErrorState& errors,
                  const Environment& environment);

  // 12: the 640 x 480, 16-colour graphics mode (error 5 on a display without
  // it); 0: back to the text mode found at start.
  void setDisplayMode(int modeNumber, const SourceSite& site = SourceSite::current());
  void setWorldWindow(ExtendedReal x1, ExtendedReal y1, ExtendedReal x2, ExtendedReal y2,
                      const SourceSite& site = SourceSite::current());
  PixelPoint worldToPixel(ExtendedReal x, ExtendedReal y);
  void plotPoint(ExtendedReal x, ExtendedReal y, unsigned colour);
  ExtendedReal penCoordinate(ExtendedReal selector,
                             const SourceSite& site = SourceSite::current());
  void clearScreen();
  // A pixel inside the view port.
  void setPixel(int x, int y, unsigned colour) { video_->vga().setPixel(x, y, colour & maxColour_); }

  bool graphicsActive() const { return graphicsActive_; }
  unsigned drawColour() const { return drawColour_; }
  GraphPen& pen() { return pen_; }
  const WorldWindow& window() const { return window_; }
  VideoBios& video() { return *video_; }
  ErrorState& errors() { return *errors_; }

  // The view port, inclusive.
  std::int16_t viewLeft() const { return viewLeft_; }
  std::int16_t viewTop() const { return viewTop_; }
  std::int16_t viewRight() const { return viewRight_; }
  std::int16_t viewBottom() const { return viewBottom_; }

 private:
  VideoBios* video_;
  Console* console_;
  ErrorState* errors_;
  const Environment* environment_;
  bool graphicsActive_ = false;
  unsigned maxColour_ = 15;
  unsigned drawColour_ = 15;
  std::int16_t viewLeft_ = 0, viewTop_ = 0, viewRight_ = 639, viewBottom_ = 479;
  GraphPen pen_{};
  WorldWindow window_{};
};

}  // namespace pairplot
