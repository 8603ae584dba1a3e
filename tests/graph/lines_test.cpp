// Lines from the pen, clipping to the view port, the rasteriser and the pen
// commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "graph/lines.hpp"
#include "tests/graph/midpoint_line.hpp"
#include "tests/graph/surface_fixture.hpp"

namespace pairplot::testing {
namespace {

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;  // in world units of a window with scales 1 (pixel y = 479 - y)
  PixelSet pixels;
};

// With the window (0, 0)..(639, 479) world x is the column and world y the
// row counted from the bottom.
TEST(LineTo, LineExamplesSetExactlyTheirPixels) {
  const auto row = [](int y) { return 479 - y; };
  const LineCase cases[] = {
      {"shallow line", 10, row(10), 13, row(11), {{10, 10}, {11, 10}, {12, 11}, {13, 11}}},
      {"same line reversed", 13, row(11), 10, row(10), {{10, 10}, {11, 10}, {12, 11}, {13, 11}}},
      {"to the pen's own position", 50, row(60), 50, row(60), {{50, 60}}},
      {"horizontal",
       20,
       row(5),
       25,
       row(5),
       {{20, 5}, {21, 5}, {22, 5}, {23, 5}, {24, 5}, {25, 5}}},
      {"vertical upwards", 7, row(9), 7, row(6), {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
      {"diagonal", 3, row(3), 0, row(0), {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"steep, tie goes diagonal", 0, row(0), 1, row(2), {{0, 0}, {1, 1}, {1, 2}}},
      {"steep reversed, drawn from the left end", 1, row(2), 0, row(0), {{0, 0}, {1, 1}, {1, 2}}},
      {"shallow upwards, ties diagonal",
       0,
       row(4),
       4,
       row(2),
       {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}}},
  };
  for (const LineCase& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
    rig.surface.plotPoint(real(c.x1), real(c.y1), 0);
    lineTo(rig.surface, real(c.x2), real(c.y2));
    EXPECT_EQ(rig.litPixels(), c.pixels) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelX, c.x2) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, row(c.y2)) << c.name;
  }
}

TEST(LineTo, FromAnOffScreenPenDrawsOnlyThePartInside) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  rig.surface.plotPoint(real(-10), real(479 - 20), 15);
  EXPECT_TRUE(rig.litPixels().empty());
  lineTo(rig.surface, real(5), real(479 - 20));
  PixelSet expected;
  for (int x = 0; x <= 5; ++x) expected.insert({x, 20});
  EXPECT_EQ(rig.litPixels(), expected);
}

TEST(LineTo, LineWhollyOutsideDrawsNothingAndMovesThePen) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  rig.surface.plotPoint(real(-10), real(5), 0);
  lineTo(rig.surface, real(-1), real(400));
  EXPECT_TRUE(rig.litPixels().empty());
  EXPECT_EQ(rig.surface.pen().pixelX, -1);
  EXPECT_EQ(rig.surface.pen().pixelY, 79);
}

TEST(LineTo, OutsideGraphicsModeRaisesErrorFive) {
  SurfaceRig rig;
  EXPECT_RAISES_ERROR(lineTo(rig.surface, real(1), real(1)), rig.errors, 5);
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
}

struct ClipCase {
  const char* name;
  PixelSegment in;
  std::optional<PixelSegment> out;
};

TEST(ClipSegment, EdgesCornersAndMisses) {
  const ViewPort view{};
  using S = PixelSegment;
  const ClipCase cases[] = {
      {"inside: unchanged", S{1, 2, 600, 400}, S{1, 2, 600, 400}},
      {"across the left edge", S{-10, 5, 10, 5}, S{0, 5, 10, 5}},
      {"across the right edge", S{630, 100, 700, 100}, S{630, 100, 639, 100}},
      {"vertical, clamped to both edges", S{5, -10, 5, 500}, S{5, 0, 5, 479}},
      {"vertical beside the screen", S{-1, -10, -1, 500}, std::nullopt},
      {"both left", S{-5, 0, -1, 479}, std::nullopt},
      {"both below", S{0, 480, 639, 900}, std::nullopt},
      {"diagonal through the top-left corner", S{-10, -10, 10, 10}, S{0, 0, 10, 10}},
      {"diagonal through the bottom-right corner", S{630, 470, 650, 490}, S{630, 470, 639, 479}},
      {"missing the top-left corner", S{-10, 5, 5, -10}, std::nullopt},
      // Slope 2: leaving through the top edge at x = 25.5, a half that goes to even.
      {"top edge, half to even", S{20, 11, 30, -9}, S{20, 11, 26, 0}},
      {"steep across top and bottom", S{100, -100, 110, 600}, S{101, 0, 108, 479}},
      {"from the off-range pen", S{-32768, 240, 10, 240}, S{0, 240, 10, 240}},
      {"both endpoints far outside, crossing", S{-1000, -1000, 2000, 2000}, S{0, 0, 479, 479}},
      // Lines that touch the view port only at a corner pixel, where the rounded
      // moves would put the outside endpoint on one edge and back on the other
      // for ever: they end with just that corner pixel.
      {"bounce at the top-left corner", S{-5, 6, 0, 0}, S{0, 0, 0, 0}},
      {"bounce at the top-left corner, from the right", S{5104, -1, 0, 0}, S{0, 0, 0, 0}},
      {"bounce at the top-right corner", S{-5767, -14, 639, 0}, S{639, 0, 639, 0}},
      {"bounce at the bottom-left corner", S{-17, -2883, 0, 479}, S{0, 479, 0, 479}},
  };
  for (const ClipCase& c : cases) {
    const std::optional<PixelSegment> clipped = clipSegment(view, c.in);
    ASSERT_EQ(clipped.has_value(), c.out.has_value()) << c.name;
    if (clipped) {
      EXPECT_EQ(*clipped, *c.out) << c.name << ": got " << clipped->x1 << "," << clipped->y1 << " "
                                  << clipped->x2 << "," << clipped->y2;
    }
  }
}

// Every segment whose ends lie anywhere in the 16-bit plane must come out
// inside the view port or not at all; near-corner segments whose moved
// endpoints bounce between two edges must still end.
TEST(ClipSegment, AlwaysEndsInsideTheViewPort) {
  const ViewPort view{};
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int16_t>(seed >> 16);
  };
  for (int i = 0; i < 200000; ++i) {
    const PixelSegment in{next(), next(), static_cast<std::int16_t>(next() % 700),
                          static_cast<std::int16_t>(next() % 520)};
    if (const auto out = clipSegment(view, in)) {
      ASSERT_TRUE(view.contains(out->x1, out->y1) && view.contains(out->x2, out->y2))
          << in.x1 << "," << in.y1 << " " << in.x2 << "," << in.y2;
    }
  }
}

// Every width with a spread of heights (flat, steep, the slopes where the
// runs of a row change length, full height), both row directions, both
// endpoint orders, at shifting byte alignments, in colour 15 (all planes
// set at once) and in a colour of some planes only. Nothing but the line's
// pixels may change, not even in the rows just above and below it.
TEST(DrawLineSegment, SetsExactlyThePixelsOfTheMidpointDecisions) {
  auto vga = std::make_unique<Vga>();
  int checked = 0;
  for (int dx = 0; dx < 640; ++dx) {
    const int heights[] = {0,      1,   2,      3,          7,         100,        239,
                           240,    477, 479,    dx / 2 - 1, dx / 2,    dx / 2 + 1, (dx + 1) / 2,
                           dx - 1, dx,  dx + 1, 2 * dx,     2 * dx + 1};
    for (const int dy : heights) {
      if (dy < 0 || dy > 479) continue;
      for (int variant = 0; variant < 4; ++variant) {
        const int x1 = (dx * 7 + dy * 3 + variant) % (640 - dx);
        const int top = (dx + dy) % (480 - dy);
        const bool upwards = (variant & 1) != 0;
        const int y1 = upwards ? top + dy : top;
        const int y2 = upwards ? top : top + dy;
        PixelSegment segment{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                             static_cast<std::int16_t>(x1 + dx), static_cast<std::int16_t>(y2)};
        if (variant & 2) {
          std::swap(segment.x1, segment.x2);
          std::swap(segment.y1, segment.y2);
        }
        const unsigned colour = (dx + variant) % 3 == 0 ? 6 : 15;
        ASSERT_TRUE(drawsExactlyTheMidpointPixels(*vga, segment, colour))
            << segment.x1 << "," << segment.y1 << " to " << segment.x2 << "," << segment.y2;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 40000);
}

TEST(DrawLineSegment, KeepsTheOtherPixelsOfItsBytes) {
  auto vga = std::make_unique<Vga>();
  for (int x = 0; x < 640; ++x) {
    for (int y = 0; y < 20; ++y) vga->setPixel(x, y, 9);
  }
  const PixelSegment segments[] = {
      {3, 2, 21, 7},       // flat
      {30, 1, 42, 9},      // between flat and diagonal
      {50, 0, 53, 19},     // steep
      {60, 3, 300, 5},     // runs longer than two byte columns
      {600, 10, 639, 12},  // runs ending in the last byte column
      {0, 15, 639, 15},    // the whole row
      {633, 17, 639, 17},  // a run inside the last byte column
      {639, 0, 632, 8},    // steep in the last byte column
  };
  PixelSet expected;
  const auto add = [&](int x, int y) { expected.insert({x, y}); };
  for (const PixelSegment& s : segments) {
    drawLineSegment(*vga, s, 4);
    midpointLine(s.x1, s.y1, s.x2, s.y2, add);
  }
  for (int x = 0; x < 640; ++x) {
    for (int y = 0; y < 20; ++y) {
      ASSERT_EQ(vga->pixel(x, y), expected.count({x, y}) ? 4 : 9) << x << "," << y;
    }
  }
}

struct PenCase {
  const char* name;
  const char* commands;
  int penX, penY;  // pen afterwards, from (100, 200)
  PixelSet pixels;
};

TEST(RunPenCommands, LettersCountsAndFlags) {
  const PenCase cases[] = {
      {"BU1", "BU1", 100, 199, {}},
      {"lower case", "bu1", 100, 199, {}},
      {"blank between B and U", "B U1", 100, 199, {}},
      {"no count", "BU", 100, 199, {}},
      {"blanks before the count", "BU  1", 100, 199, {}},
      {"separators keep the flag", "B,;\tU", 100, 199, {}},
      {"U0 sets the pen's pixel", "U0", 100, 200, {{100, 200}}},
      {"draw up", "U2", 100, 198, {{100, 198}, {100, 199}, {100, 200}}},
      {"N draws without moving", "NR2", 100, 200, {{100, 200}, {101, 200}, {102, 200}}},
      {"flags last for one move", "BR2D1", 102, 201, {{102, 200}, {102, 201}}},
      {"E", "E2", 102, 198, {{100, 200}, {101, 199}, {102, 198}}},
      {"F", "bf1", 101, 201, {}},
      {"G and H", "G1H1", 98, 200, {{100, 200}, {99, 201}, {98, 200}}},
      {"L", "L1", 99, 200, {{99, 200}, {100, 200}}},
      {"D with a long count, clipped", "D400", 100, 600,
       [] {
         PixelSet s;
         for (int y = 200; y <= 479; ++y) s.insert({100, y});
         return s;
       }()},
  };
  for (const PenCase& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.pen() = GraphPen{100, 200};
    runPenCommands(rig.surface, c.commands);
    EXPECT_EQ(rig.surface.pen().pixelX, c.penX) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, c.penY) << c.name;
    EXPECT_EQ(rig.litPixels(), c.pixels) << c.name;
  }
}

TEST(RunPenCommands, RefusedOutsideGraphicsAndForUnknownLetters) {
  SurfaceRig rig;
  EXPECT_RAISES_ERROR(runPenCommands(rig.surface, "BU1"), rig.errors, 5);
  SurfaceRig drawing;
  drawing.graphics();
  EXPECT_RAISES_ERROR(runPenCommands(drawing.surface, "X1"), drawing.errors, 5);
}

}  // namespace
}  // namespace pairplot::testing
