// The marker drawer against the primitives it stands for: the same picture,
// pen and pending errors as drawCircle and lineTo, call for call, for many
// points on and off the screen, under several windows and radii.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "graph/circle.hpp"
#include "graph/lines.hpp"
#include "graph/marker_drawer.hpp"
#include "tests/graph/surface_fixture.hpp"

namespace pairplot::testing {
namespace {

enum class Window { unitScale, benchData, none };

const char* nameOf(Window window) {
  switch (window) {
    case Window::unitScale:
      return "window 0..639 x 0..479";
    case Window::benchData:
      return "window 0..10000 x -5000..5000";
    case Window::none:
      return "no window";
  }
  return "";
}

void setWindow(GraphicsSurface& surface, Window window) {
  if (window == Window::unitScale) surface.setWorldWindow(real(0), real(0), real(639), real(479));
  if (window == Window::benchData) {
    surface.setWorldWindow(real(0), real(-5000), real(10000), real(5000));
  }
}

bool samePicture(SurfaceRig& a, SurfaceRig& b) {
  return a.pc->pc.video.vga() == b.pc->pc.video.vga();
}

// World points aimed at chosen pixels: anywhere on the screen, at its edges
// and corners, the same pixel again (the same point or another one inside
// it), a neighbour, far off the screen, and beyond the 16-bit pixel range.
class PointSource {
 public:
  PointSource(Window window, const WorldWindow& mapping, std::uint32_t seed)
      : window_(window), mapping_(mapping), random_(seed) {}

  struct Point {
    float x, y;
  };

  Point next() {
    switch (pick(8)) {
      case 0:
      case 1:
        aim(pick(640), pick(480));
        break;
      case 2: {
        const int nearEdge[] = {-3, -2, -1, 0, 1, 2, 3, 4, 635, 636, 637, 638, 639, 640, 641, 642};
        const int rows[] = {-3, -2, -1, 0, 1, 2, 3, 4, 475, 476, 477, 478, 479, 480, 481, 482};
        aim(pick(2) ? nearEdge[pick(16)] : pick(640), pick(2) ? rows[pick(16)] : pick(480));
        break;
      }
      case 3:
        return last_;  // the very same point
      case 4:
        aim(pixelX_, pixelY_);  // the same pixel from another point inside it
        break;
      case 5:
        aim(pixelX_ + pick(3) - 1, pixelY_ + pick(3) - 1);
        break;
      case 6:
        aim(pick(2) ? -2000 - pick(30000) : 2000 + pick(30000), pick(480));
        break;
      default: {
        const int offRange[] = {40000, -40000, 1000000};
        aim(pick(2) ? offRange[pick(3)] : pick(640), pick(2) ? offRange[pick(3)] : pick(480));
        break;
      }
    }
    return last_;
  }

 private:
  int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint32_t>(count)); }

  // A world point inside the pixel, now and then on its edge, where the
  // mapping rounds a half to even.
  void aim(int pixelX, int pixelY) {
    pixelX_ = pixelX;
    pixelY_ = pixelY;
    const float offsets[] = {0.0f, 0.25f, -0.25f, 0.5f, -0.5f, 0.49f};
    const float dx = offsets[pick(6)];
    const float dy = offsets[pick(6)];
    const auto px = static_cast<float>(pixelX) + dx;
    const auto py = static_cast<float>(pixelY) + dy;
    switch (window_) {
      case Window::unitScale:
        last_ = {px, 479.0f - py};
        break;
      case Window::benchData:
        last_ = {px / mapping_.xScale + mapping_.xLow,
                 (479.0f - py) / mapping_.yScale + mapping_.yLow};
        break;
      case Window::none:
        last_ = {px, py};
        break;
    }
  }

  Window window_;
  WorldWindow mapping_;
  std::mt19937 random_;
  int pixelX_ = 320;
  int pixelY_ = 240;
  Point last_{320.0f, 240.0f};
};

struct RadiusCase {
  const char* name;
  float pixels;  // the radius in pixels of the window's vertical scale
};

// Step by step, one rig draws with drawCircle and lineTo, the other with the
// marker drawer; after every step the pictures, pens and pending errors agree.
TEST(MarkerDrawer, SameAsDrawCircleAndLineToStepByStep) {
  const RadiusCase radii[] = {
      {"R 2, the plot's marker", 2.0f},
      {"R 1", 1.0f},
      {"0 pixels, drawn as R 1", 0.0f},
      {"2.5 pixels, R 2", 2.5f},
      {"R 3", 3.0f},
      {"R 4", 4.0f},
      {"R 5", 5.0f},
      {"R 7", 7.0f},
      {"R 12", 12.0f},
      {"R 13, beyond the stamps", 13.0f},
      {"R 40", 40.0f},
      {"negative, nothing drawn", -2.0f},
      {"6554 pixels, nothing drawn", 6554.0f},
      {"beyond 16 bits, an overflow at every circle", 40000.0f},
  };
  std::uint32_t seed = 1;
  for (const Window window : {Window::unitScale, Window::benchData, Window::none}) {
    for (const RadiusCase& radius : radii) {
      SurfaceRig reference;
      SurfaceRig drawn;
      for (SurfaceRig* rig : {&reference, &drawn}) {
        rig->graphics();
        setWindow(rig->surface, window);
      }
      const WorldWindow& mapping = drawn.surface.window();
      const ExtendedReal worldRadius =
          mapping.enabled ? extendedFromSingle(radius.pixels) / extendedFromSingle(mapping.yScale)
                          : extendedFromSingle(radius.pixels);
      MarkerDrawer marker(drawn.surface, worldRadius);
      PointSource points(window, mapping, seed++);
      const std::string name = std::string(nameOf(window)) + ", " + radius.name;

      for (int step = 0; step < 600; ++step) {
        const PointSource::Point p = points.next();
        const ExtendedReal x = extendedFromSingle(p.x);
        const ExtendedReal y = extendedFromSingle(p.y);
        reference.errors.pendingError = 0;
        drawn.errors.pendingError = 0;
        if (step == 0) {
          drawCircle(reference.surface, x, y, worldRadius);
          marker.circleAt(p.x, p.y);
          reference.surface.plotPoint(x, y, 15);
          drawn.surface.plotPoint(x, y, 15);
        } else if (step % 97 == 0) {
          // A point drawn by other means moves the pen between the markers.
          reference.surface.plotPoint(x, y, 15);
          drawn.surface.plotPoint(x, y, 15);
        } else {
          lineTo(reference.surface, x, y);
          drawCircle(reference.surface, x, y, worldRadius);
          marker.lineAndCircleTo(p.x, p.y);
        }
        ASSERT_TRUE(samePicture(reference, drawn))
            << name << ", step " << step << " to " << p.x << ", " << p.y;
        ASSERT_EQ(drawn.surface.pen().pixelX, reference.surface.pen().pixelX)
            << name << ", step " << step;
        ASSERT_EQ(drawn.surface.pen().pixelY, reference.surface.pen().pixelY)
            << name << ", step " << step;
        ASSERT_EQ(drawn.errors.pendingError, reference.errors.pendingError)
            << name << ", step " << step;
      }
    }
  }
}

// Once parts of the picture are full, the drawer passes over the lines and
// circles that lie inside them. Points crowd into a box at the bottom-right
// corner, so that it fills up, with now and then one elsewhere or off the
// screen, whose line leaves the box; the drawer counts the full tiles every
// few lines, and its picture, pen and pending errors stay the primitives'.
TEST(MarkerDrawer, PassesOverLinesInFullTilesAndDrawsTheSamePicture) {
  for (const float radiusPixels : {2.0f, 7.0f, 40000.0f}) {
    SurfaceRig reference;
    SurfaceRig drawn;
    for (SurfaceRig* rig : {&reference, &drawn}) {
      rig->graphics();
      setWindow(rig->surface, Window::unitScale);
    }
    const ExtendedReal worldRadius = extendedFromSingle(radiusPixels);
    MarkerDrawer marker(drawn.surface, worldRadius, 4);
    std::mt19937 random(5);
    const auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int step = 0; step < 20000; ++step) {
      const int kind = pick(0, 99);
      const float x = kind < 97   ? static_cast<float>(pick(560, 645))
                      : kind < 99 ? static_cast<float>(pick(0, 639))
                                  : static_cast<float>(pick(-3000, 3000));
      const float y = static_cast<float>(kind < 97 ? pick(-6, 60) : pick(0, 479));
      reference.errors.pendingError = 0;
      drawn.errors.pendingError = 0;
      if (step == 0) {
        drawCircle(reference.surface, real(x), real(y), worldRadius);
        marker.circleAt(x, y);
      } else {
        lineTo(reference.surface, real(x), real(y));
        drawCircle(reference.surface, real(x), real(y), worldRadius);
        marker.lineAndCircleTo(x, y);
      }
      ASSERT_EQ(drawn.errors.pendingError, reference.errors.pendingError) << "step " << step;
      if (step % 500 == 0 || step == 19999) {
        ASSERT_TRUE(samePicture(reference, drawn)) << radiusPixels << " pixels, step " << step;
        ASSERT_EQ(drawn.surface.pen().pixelX, reference.surface.pen().pixelX);
        ASSERT_EQ(drawn.surface.pen().pixelY, reference.surface.pen().pixelY);
      }
    }
    // The box did fill up, so lines were passed over.
    FullTiles tiles;
    tiles.recount(drawn.pc->pc.video.vga());
    EXPECT_TRUE(tiles.cover(576, 424, 631, 471)) << radiusPixels << " pixels";
  }
}

TEST(MarkerDrawer, PixelRadiusIsWorkedOutOnceAsTheCircleWouldRoundIt) {
  // yScale 479 / 958 = 0.5: a world radius of 5 is 2.5 pixels.
  const struct {
    const char* name;
    ExtendedReal worldRadius;
    int pixels;
  } cases[] = {
      {"2.5 pixels give 2", real(5), 2},
      {"3.5 pixels give 4", real(7), 4},
      {"0.4 pixels give 1", real(0.8f), 1},
      {"negative draws nothing", real(-4), 0},
      {"6553 pixels", real(13106), 6553},
      {"6554 pixels draw nothing", real(13108), 0},
      {"beyond 16 bits draws nothing", real(80000), 0},
  };
  for (const auto& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(0), real(0), real(1278), real(958));
    EXPECT_EQ(MarkerDrawer(rig.surface, c.worldRadius).pixelRadius(), c.pixels) << c.name;
  }
}

TEST(MarkerDrawer, OutsideGraphicsModeRaisesErrorFiveAndKeepsThePen) {
  SurfaceRig rig;
  MarkerDrawer marker(rig.surface, real(2));
  EXPECT_RAISES_ERROR(marker.circleAt(10.0f, 10.0f), rig.errors, 5);
  EXPECT_RAISES_ERROR(marker.lineAndCircleTo(10.0f, 10.0f), rig.errors, 5);
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
}

}  // namespace
}  // namespace pairplot::testing
