// Circles: the rasterised steps and pixel counts by radius, the marker ring,
// radius rounding, and clipping at the screen's corners and edges.
#include <gtest/gtest.h>

#include <vector>

#include "graph/circle.hpp"
#include "graph/circle_stamps.hpp"
#include "tests/graph/surface_fixture.hpp"

namespace pairplot::testing {
namespace {

using Steps = std::vector<Pixel>;

struct RadiusCase {
  int radius;
  Steps steps;
  std::size_t pixelCount;
};

TEST(RasterCircle, StepsAndPixelCountsByRadius) {
  const RadiusCase cases[] = {
      {1, {{0, 1}, {1, 0}}, 4},
      {2, {{0, 2}, {1, 2}, {2, 1}, {2, 0}}, 12},
      {3, {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}}, 16},
      {4, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {3, 2}, {4, 1}, {4, 0}}, 24},
      {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}, 28},
      {10,
       {{0, 10},
        {1, 10},
        {2, 10},
        {3, 10},
        {4, 9},
        {5, 9},
        {6, 8},
        {7, 7},
        {8, 6},
        {9, 5},
        {9, 4},
        {10, 3},
        {10, 2},
        {10, 1},
        {10, 0}},
       56},
  };
  for (const RadiusCase& c : cases) {
    Steps steps;
    rasterCircle(c.radius, [&](int x, int y) { steps.push_back({x, y}); });
    EXPECT_EQ(steps, c.steps) << "R = " << c.radius;

    // Without a window the world radius is already in pixels.
    SurfaceRig rig;
    rig.graphics();
    drawCircle(rig.surface, real(320), real(240), real(c.radius));
    const PixelSet lit = rig.litPixels();
    EXPECT_EQ(lit.size(), c.pixelCount) << "R = " << c.radius;
    EXPECT_EQ(lit.count({320, 240}), 0u) << "the centre is never set, R = " << c.radius;
  }
}

TEST(PlotQuad, WritesTheFourSymmetricPixelsInOrder) {
  Steps written;
  plotQuad(10, 20, 3, 2, [&](int x, int y) { written.push_back({x, y}); });
  EXPECT_EQ(written, (Steps{{13, 22}, {13, 18}, {7, 18}, {7, 22}}));
}

// The ring of 12 pixels around the centre that marks every pair.
PixelSet markerAround(int cx, int cy) {
  const Pixel offsets[] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 0},
                           {2, 0},   {-2, 1}, {2, 1},  {-1, 2},  {0, 2},  {1, 2}};
  PixelSet ring;
  for (const auto& [dx, dy] : offsets) ring.insert({cx + dx, cy + dy});
  return ring;
}

TEST(DrawCircle, MarkerRingOfTwelvePixelsAndThePenAtTheCentre) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  drawCircle(rig.surface, real(100), real(100), real(2));
  EXPECT_EQ(rig.litPixels(), markerAround(100, 379));
  EXPECT_EQ(rig.surface.pen().pixelX, 100);
  EXPECT_EQ(rig.surface.pen().pixelY, 379);
  for (int y = 378; y <= 380; ++y) EXPECT_EQ(rig.vga().pixel(98, y), 15);
}

struct ClippedCase {
  const char* name;
  int cx, cy;
  PixelSet pixels;
};

TEST(DrawCircle, OnlyThePixelsInsideTheViewPortAtCornersAndEdges) {
  const ClippedCase cases[] = {
      {"bottom-left corner", 0, 479, {{0, 477}, {1, 477}, {2, 478}, {2, 479}}},
      {"near the top-right corner",
       638,
       1,
       {{636, 0}, {636, 1}, {636, 2}, {637, 3}, {638, 3}, {639, 3}}},
      {"top-left corner", 0, 0, {{2, 0}, {2, 1}, {0, 2}, {1, 2}}},
      {"bottom-right corner", 639, 479, {{638, 477}, {639, 477}, {637, 478}, {637, 479}}},
      {"left edge", 0, 200, {{0, 198}, {1, 198}, {2, 199}, {2, 200}, {2, 201}, {0, 202}, {1, 202}}},
      {"one pixel in from the top",
       300,
       1,
       {{298, 0}, {302, 0}, {298, 1}, {302, 1}, {298, 2}, {302, 2}, {299, 3}, {300, 3}, {301, 3}}},
      {"wholly off screen", -3, 100, {}},
      {"off-range centre", -32768, 100, {}},
  };
  for (const ClippedCase& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    // Without a window the centre is given in pixels.
    drawCircle(rig.surface, real(c.cx), real(c.cy), real(2));
    EXPECT_EQ(rig.litPixels(), c.pixels) << c.name;
    // Same pixels as the ring cut to the screen.
    PixelSet cut;
    for (const Pixel& p : markerAround(c.cx, c.cy)) {
      if (p.first >= 0 && p.first <= 639 && p.second >= 0 && p.second <= 479) cut.insert(p);
    }
    EXPECT_EQ(cut, c.pixels) << c.name;
  }
}

struct RadiusRoundingCase {
  const char* name;
  ExtendedReal worldRadius;
  std::size_t pixelCount;
};

TEST(DrawCircle, PixelRadiusRoundsHalvesToEvenWithTheVerticalScale) {
  // yScale 479 / 958 = 0.5: world radius 5 is 2.5 pixels.
  const RadiusRoundingCase cases[] = {
      {"2.5 pixels give R 2", real(5), 12},
      {"3.5 pixels give R 4", real(7), 24},
      {"0.4 pixels give R 0, drawn as R 1", real(0.8f), 4},
      {"0 gives R 1", real(0), 4},
      {"negative draws nothing", real(-4), 0},
      {"6553 pixels are still drawn, off screen", real(13106), 0},
      {"6554 pixels draw nothing", real(13108), 0},
  };
  for (const RadiusRoundingCase& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(0), real(0), real(1278), real(958));
    drawCircle(rig.surface, real(640), real(480), c.worldRadius);
    EXPECT_EQ(rig.litPixels().size(), c.pixelCount) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelX, 320) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, 239) << c.name;
  }
}

TEST(DrawCircle, RadiusBeyondSixteenBitsDrawsNothingWithPendingOverflow) {
  SurfaceRig rig;
  rig.graphics();
  drawCircle(rig.surface, real(320), real(240), real(40000));
  EXPECT_TRUE(rig.litPixels().empty());
  EXPECT_EQ(rig.errors.pendingError, 6);
}

TEST(DrawCircle, SameRadiusGivesTranslatedCopies) {
  SurfaceRig a;
  a.graphics();
  drawCircle(a.surface, real(100), real(100), real(7));
  SurfaceRig b;
  b.graphics();
  drawCircle(b.surface, real(351), real(203), real(7));
  PixelSet moved;
  for (const auto& [x, y] : a.litPixels()) moved.insert({x + 251, y + 103});
  EXPECT_EQ(b.litPixels(), moved);
}

// Circles well inside the screen are written a byte column at a time: at
// every radius of that path and every alignment of its left edge in a byte,
// the pixels are those of the rasterised circle.
TEST(DrawCircle, ByteColumnWritesGiveTheRasterisedPixels) {
  SurfaceRig rig;
  rig.graphics();
  for (int radius = 1; radius <= maxStampRadius + 1; ++radius) {
    for (int cx = 40; cx < 48; ++cx) {
      rig.surface.clearScreen();
      drawCircle(rig.surface, real(cx), real(200), real(radius));
      PixelSet expected;
      rasterCircle(radius, [&](int qx, int qy) {
        plotQuad(cx, 200, qx, qy, [&](int x, int y) { expected.insert({x, y}); });
      });
      EXPECT_EQ(rig.litPixels(), expected) << "R = " << radius << ", centre x " << cx;
    }
  }
  // At the screen's edges, wholly inside: the first and last byte columns and
  // rows, at every alignment that still keeps the circle on the screen.
  for (int radius = 1; radius <= maxStampRadius; ++radius) {
    for (int shift = 0; shift < 8; ++shift) {
      for (const Pixel& centre :
           {Pixel{radius + shift, radius}, Pixel{639 - radius - shift, 479 - radius}}) {
        // Plain names, not a structured binding: clang before 16 cannot
        // capture one in the lambda below.
        const int cx = centre.first;
        const int cy = centre.second;
        rig.surface.clearScreen();
        drawCircle(rig.surface, real(cx), real(cy), real(radius));
        PixelSet expected;
        rasterCircle(radius, [&](int qx, int qy) {
          plotQuad(cx, cy, qx, qy, [&](int x, int y) { expected.insert({x, y}); });
        });
        EXPECT_EQ(rig.litPixels(), expected) << "R = " << radius << ", centre " << cx << ", " << cy;
      }
    }
  }
}

TEST(DrawCircle, OutsideGraphicsModeRaisesErrorFiveAndKeepsThePen) {
  SurfaceRig rig;
  EXPECT_RAISES_ERROR(drawCircle(rig.surface, real(10), real(10), real(2)), rig.errors, 5);
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
}

}  // namespace
}  // namespace pairplot::testing
