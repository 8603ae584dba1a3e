// The graphics surface: deciding whether the display can show the mode, the
// switches into and out of it, the world window and its rounding, the pen
// read-back and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "graph/lines.hpp"
#include "tests/graph/surface_fixture.hpp"

namespace pairplot::testing {
namespace {

// One row of the classification table: what the display service answers, which environment
// variables are set, and the verdict expected. An empty optional means the variable is not set at
// all, which is a different case from one set to an empty string; the "VGA empty" row covers the
// latter.
struct ClassificationCase {
  const char* name;
  std::uint8_t startMode;
  AdapterReport adapter;
  std::optional<std::string> vga;
  std::optional<std::string> cgaSnowCheck;
  bool canShow;
};

// The baseline answer that is accepted. Many rows below change one field of it, so a refusal can
// be put down to that field.
constexpr AdapterReport vgaColour{8, 3, 0, 9};

TEST(DisplayClassification, AdapterReportsAndEnvironmentDecide) {
  // Limits are tested from both sides where a single step decides: switch setting 11 passes and 12
  // fails, and memory code 3 passes while 4 fails. The rows that combine variables fix the
  // precedence: CGASNOWCHK beats VGA=Y, and VGA=Y overrides the display code but neither start
  // mode 7 nor a memory code that is too high.
  const ClassificationCase cases[] = {
      {"VGA colour", 3, vgaColour, {}, {}, true},
      {"VGA monochrome display", 3, {7, 3, 1, 9}, {}, {}, true},
      {"MCGA monochrome", 3, {11, 3, 1, 9}, {}, {}, true},
      {"MCGA colour", 3, {12, 3, 0, 9}, {}, {}, true},
      {"EGA display code", 3, {4, 3, 0, 9}, {}, {}, false},
      {"CGA display code", 3, {2, 3, 0, 9}, {}, {}, false},
      {"EGA memory code too high", 3, {8, 4, 0, 9}, {}, {}, false},
      {"EGA monitor type too high", 3, {8, 3, 2, 9}, {}, {}, false},
      {"EGA switch setting 12", 3, {8, 3, 0, 12}, {}, {}, false},
      {"EGA switch setting 11", 3, {8, 3, 0, 11}, {}, {}, true},
      {"started in monochrome mode 7", 7, vgaColour, {}, {}, false},
      {"mode 7 even with VGA=Y", 7, vgaColour, "Y", {}, false},
      {"VGA=Y stands for the display code", 3, {4, 3, 0, 9}, "Y", {}, true},
      {"VGA=true, lower case", 3, {4, 3, 0, 9}, "true", {}, true},
      {"VGA=Y still needs an EGA-class answer", 3, {4, 4, 0, 9}, "Y", {}, false},
      {"VGA=No refuses without asking", 3, vgaColour, "No", {}, false},
      {"VGA=false refuses without asking", 3, vgaColour, "false", {}, false},
      {"VGA with another value asks the service", 3, vgaColour, "1", {}, true},
      {"VGA empty asks the service", 3, {4, 3, 0, 9}, "", {}, false},
      {"CGASNOWCHK=Y", 3, vgaColour, {}, "Y", false},
      {"CGASNOWCHK=no", 3, vgaColour, {}, "no", false},
      {"CGASNOWCHK=F beats VGA=Y", 3, vgaColour, "Y", "F", false},
      {"CGASNOWCHK=t", 3, vgaColour, {}, "t", false},
      {"CGASNOWCHK with another value", 3, vgaColour, {}, "0", true},
  };
  for (const ClassificationCase& c : cases) {
    DisplayStart start;
    start.mode = c.startMode;
    start.adapter = c.adapter;
    // Only variables that a row provides are put in the map, so an unset one is absent rather than
    // empty.
    std::map<std::string, std::string, std::less<>> variables;
    if (c.vga) variables["VGA"] = *c.vga;
    if (c.cgaSnowCheck) variables["CGASNOWCHK"] = *c.cgaSnowCheck;
    const VideoBios video(start);
    EXPECT_EQ(displayCanShowVgaGraphics(video, Environment(variables)), c.canShow) << c.name;
  }
}

// A refusal must come before any side effect. The text printed first is the witness: had the mode
// been switched or the screen wiped before the error was raised, row 1, the BIOS mode or the
// console's mode would differ.
TEST(SetDisplayMode, RefusedDisplayRaisesErrorFiveAndChangesNothing) {
  SurfaceRig rig(std::map<std::string, std::string, std::less<>>{{"CGASNOWCHK", "Y"}});
  rig.console.printLine("before");
  EXPECT_RAISES_ERROR(rig.surface.setDisplayMode(12), rig.errors, 5);
  EXPECT_EQ(rig.pc->pc.video.currentMode(), 3);
  EXPECT_EQ(rig.console.screen().currentMode, 3);
  EXPECT_EQ(rig.pc->row(1), "before");
  EXPECT_FALSE(rig.surface.graphicsActive());
}

TEST(SetDisplayMode, GraphicsModeResetsScreenConsoleAndPen) {
  SurfaceRig rig;
  rig.console.printLine("text");
  rig.graphics();
  // The BIOS mode 0x12 and the console's 18 are the same number, once in hexadecimal and once in
  // decimal. The text grid follows from 640 by 480 pixels with cells 8 wide and 16 high: 80
  // columns and 30 rows.
  EXPECT_EQ(rig.pc->pc.video.currentMode(), 0x12);
  const TextScreen& screen = rig.console.screen();
  EXPECT_EQ(screen.currentMode, 18);
  EXPECT_EQ(screen.columns, 80);
  EXPECT_EQ(screen.rows, 30);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.attribute, 7);
  EXPECT_TRUE(rig.surface.graphicsActive());
  EXPECT_EQ(rig.surface.drawColour(), 15u);
  EXPECT_FALSE(rig.surface.window().enabled);
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
  // The spans are the highest pixel indexes, not the counts: columns run 0..639 and rows 0..479.
  // World scales are computed from these values, so 640 or 480 here would shift every mapped
  // point.
  EXPECT_EQ(rig.surface.viewSpanX(), 639);
  EXPECT_EQ(rig.surface.viewSpanY(), 479);
}

// Entering graphics when already there is not a full reset. The picture and the world window
// survive, and only the pen goes back to the centre.
TEST(SetDisplayMode, SecondSwitchKeepsPictureAndWindowButResetsPen) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  // World y counts upwards, so with scales of 1 the point (10, 469) lands on row 479 - 469 = 10,
  // the pixel expected below.
  rig.surface.plotPoint(real(10), real(469), 15);
  rig.graphics();
  EXPECT_EQ(rig.litPixels(), (PixelSet{{10, 10}}));
  EXPECT_TRUE(rig.surface.window().enabled);
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
}

// Going back to text must drop the world window and leave the surface refusing graphics calls,
// with nothing altered by the refused ones.
TEST(SetDisplayMode, ReturnToTextRestoresStartModeAndRefusesDrawing) {
  SurfaceRig rig;
  rig.console.printLine("wiped by the switch to graphics");
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(1), real(1));
  rig.surface.setDisplayMode(0);
  EXPECT_EQ(rig.pc->pc.video.currentMode(), 3);
  EXPECT_EQ(rig.console.screen().currentMode, 3);
  EXPECT_EQ(rig.console.screen().rows, 25);
  EXPECT_EQ(rig.console.screen().cursorRow, 1);
  EXPECT_EQ(rig.pc->row(1), "");
  EXPECT_FALSE(rig.surface.graphicsActive());
  EXPECT_FALSE(rig.surface.window().enabled);
  // A copy, taken after the switch to text, so that the comparison at the end shows that the
  // refused calls did not move the pen.
  const GraphPen pen = rig.surface.pen();
  EXPECT_RAISES_ERROR(rig.surface.setWorldWindow(real(0), real(0), real(2), real(2)), rig.errors,
                      5);
  EXPECT_FALSE(rig.surface.window().enabled);
  EXPECT_RAISES_ERROR(rig.surface.penCoordinate(real(0)), rig.errors, 5);
  EXPECT_EQ(rig.surface.pen().pixelX, pen.pixelX);
  EXPECT_EQ(rig.surface.pen().pixelY, pen.pixelY);
}

struct MappingCase {
  const char* name;
  float x1, y1, x2, y2;  // the window's corners in the order given
  float worldX, worldY;
  int pixelX, pixelY;
};

// The row is 479 minus the scaled distance from the low y, and rounding comes after that
// subtraction. So y 0.5 gives 478.5 and y 1.5 gives 477.5, and both go to the even row 478. The
// order of the corners does not matter: the smaller x is at the left and the smaller y at the
// bottom.
TEST(WorldToPixel, WindowCornersAndHalvesToEven) {
  const MappingCase cases[] = {
      {"x 0.5 to column 0", 0, 0, 639, 479, 0.5f, 479, 0, 0},
      {"x 1.5 to column 2", 0, 0, 639, 479, 1.5f, 479, 2, 0},
      {"x 2.5 to column 2", 0, 0, 639, 479, 2.5f, 479, 2, 0},
      {"x -0.5 to column 0", 0, 0, 639, 479, -0.5f, 479, 0, 0},
      {"y upwards: y 0 on row 479", 0, 0, 639, 479, 7, 0, 7, 479},
      {"y 0.5 gives 478.5, row 478", 0, 0, 639, 479, 7, 0.5f, 7, 478},
      {"y 1.5 gives 477.5, row 478", 0, 0, 639, 479, 7, 1.5f, 7, 478},
      {"low corner bottom left", 5, 1, -5, 3, -5, 1, 0, 479},
      {"high corner top right", 5, 1, -5, 3, 5, 3, 639, 0},
      {"corners swapped: same low corner", -5, 3, 5, 1, -5, 1, 0, 479},
      {"corners swapped: same high corner", -5, 3, 5, 1, 5, 3, 639, 0},
      {"centre of (-5,1)..(5,3)", 5, 1, -5, 3, 0, 2, 320, 240},
      {"left of the window", 0, 0, 639, 479, -20, 100, -20, 379},
  };
  for (const MappingCase& c : cases) {
    // A new rig for each row, so neither the pen nor the window can be left over from the row
    // before.
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(c.x1), real(c.y1), real(c.x2), real(c.y2));
    const PixelPoint p = rig.surface.worldToPixel(real(c.worldX), real(c.worldY));
    EXPECT_EQ(p.x, c.pixelX) << c.name;
    EXPECT_EQ(p.y, c.pixelY) << c.name;
    // The mapping also moves the pen to the result, even when the point is off the screen, as the
    // row with column -20 shows.
    EXPECT_EQ(rig.surface.pen().pixelX, c.pixelX) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, c.pixelY) << c.name;
    const bool inside = c.pixelX >= 0 && c.pixelX <= 639 && c.pixelY >= 0 && c.pixelY <= 479;
    EXPECT_EQ(p.onScreen, inside) << c.name;
  }
}

// With no window, y is not turned upside down: 3.5 goes to row 4, counted from the top. Both
// halves go to the even neighbour, so 2.5 becomes 2.
TEST(WorldToPixel, WithoutWindowTheWorldIsInPixels) {
  SurfaceRig rig;
  rig.graphics();
  const PixelPoint p = rig.surface.worldToPixel(real(2.5f), real(3.5f));
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 4);
}

TEST(WorldToPixel, BeyondTheSixteenBitRangeIsOffScreenWithPendingOverflow) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  // Column 40000 does not fit in 16 bits and becomes -32768, the value an x87 integer store gives
  // for an invalid conversion. The call still returns and maps y as usual, 479 - 100 = 379; the
  // overflow is only noted as pending error 6.
  const PixelPoint p = rig.surface.worldToPixel(real(40000), real(100));
  EXPECT_FALSE(p.onScreen);
  EXPECT_EQ(p.x, -32768);
  EXPECT_EQ(p.y, 379);
  EXPECT_EQ(rig.errors.pendingError, 6);
  // The top of the 16-bit range is still a pixel coordinate (off screen).
  rig.errors.pendingError = 0;
  EXPECT_EQ(rig.surface.worldToPixel(real(32767), real(100)).x, 32767);
  EXPECT_EQ(rig.errors.pendingError, 0);
}

// A point of singles is mapped in doubles where that is sure; its pixel,
// pen and pending error must still be the extended mapping's. The points lie
// next to half pixels, where the two could part, on windows whose spans and
// scales are far from 1, and far off the screen.
TEST(WorldToPixel, SinglesMapAsTheExtendedMappingDoes) {
  struct Corners {
    float x1, y1, x2, y2;
  };
  std::vector<Corners> windows{
      {0, 0, 639, 479},
      {-5, 1, 5, 3},
      {1000.0f, 883.0f, 1000.1f, 886.0f},  // a dense series' window
      {1e-30f, -1e-30f, 3e-30f, 1e-30f},
      {-1e30f, -1e30f, 1e30f, 1e30f},
      {-1e-3f, -7, 32767, 0.25f},
      {0, 0, 1e-44f, 1e-44f},  // scales beyond the single range
  };
  // The fixed seed repeats the same windows and points on each run with a given standard library,
  // so a failure can be reproduced.
  std::mt19937_64 random(2026);
  // Draws the exponent evenly, so that tiny and huge magnitudes turn up equally often; a uniform
  // draw over the whole range would give almost only large values.
  const auto anyFloat = [&](int lowExponent, int highExponent) {
    const float magnitude =
        std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(random),
                   std::uniform_int_distribution<int>(lowExponent, highExponent)(random));
    return random() % 2 == 0 ? magnitude : -magnitude;
  };
  // Adds random windows to the seven fixed ones until there are 47.
  while (windows.size() < 47) {
    const float x1 = anyFloat(-20, 20);
    const float y1 = anyFloat(-20, 20);
    const float x2 = x1 + anyFloat(-20, 20);
    const float y2 = y1 + anyFloat(-20, 20);
    // A small offset can vanish when added to a large single: 2^20 + 2^-20 is again 2^20. Such a
    // window has no span, and setWorldWindow would refuse it with error 5, so it is drawn again.
    if (x2 != x1 && y2 != y1) windows.push_back({x1, y1, x2, y2});
  }
  int compared = 0;
  for (const Corners& corners : windows) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(corners.x1), real(corners.y1), real(corners.x2),
                               real(corners.y2));
    const WorldWindow window = rig.surface.window();
    // The world coordinate of a pixel position: a half pixel, nudged by a few
    // units of the single's last place either way.
    const auto worldOf = [&](long double pixel, float low, float scale) {
      // The inverse of the mapping: pixel position divided by scale, plus the low corner. With low
      // 0 and scale 1, position 100.5 gives world 100.5, right where the rounding decides.
      float world = static_cast<float>(low + pixel / scale);
      // Starts from -3 to 3 and counts towards zero, moving the value by one representable single
      // at each step; 0 leaves it as it is.
      for (int nudge = static_cast<int>(random() % 7) - 3; nudge != 0;
           nudge += nudge < 0 ? 1 : -1) {
        world = std::nextafter(world, nudge < 0 ? -INFINITY : INFINITY);
      }
      return world;
    };
    for (int n = 0; n < 3000; ++n) {
      // One point in ten is pushed 30000 to 40000 columns to the right. That range straddles
      // 32767, so the comparison includes points that overflow 16 bits and points that just fit.
      const long double column =
          std::uniform_int_distribution<int>(-100, 740)(random) + 0.5L +
          (n % 10 == 0 ? std::uniform_int_distribution<int>(30000, 40000)(random) : 0);
      const long double row = std::uniform_int_distribution<int>(-100, 580)(random) + 0.5L;
      const float x = worldOf(column, window.xLow, window.xScale);
      // Rows count down and world y counts up, so the row is first turned into a height above the
      // bottom: row 10.5 becomes 468.5.
      const float y = worldOf(rig.surface.viewSpanY() - row, window.yLow, window.yScale);
      rig.errors.pendingError = 0;
      const PixelPoint extended = rig.surface.worldToPixel(real(x), real(y));
      const std::uint8_t extendedError = rig.errors.pendingError;
      // Cleared again between the two calls, or an overflow left by the extended mapping would
      // hide one that the singles mapping failed to report.
      rig.errors.pendingError = 0;
      // Passing plain floats selects the other overload. It runs second, so the pen checked below
      // is the one this call left.
      const PixelPoint singles = rig.surface.worldToPixel(x, y);
      ASSERT_EQ(singles.x, extended.x) << x << ", " << y;
      ASSERT_EQ(singles.y, extended.y) << x << ", " << y;
      ASSERT_EQ(singles.onScreen, extended.onScreen) << x << ", " << y;
      ASSERT_EQ(rig.surface.pen().pixelX, extended.x);
      ASSERT_EQ(rig.surface.pen().pixelY, extended.y);
      ASSERT_EQ(rig.errors.pendingError, extendedError) << x << ", " << y;
      ++compared;
    }
  }
  // Guards against a loop that silently did less than intended.
  EXPECT_EQ(compared, 3000 * 47);

  // Where doubles alone would part from the extended mapping: x - xLow is
  // 300.5 + 2^-45, which a double rounds to the half pixel 300.5 (and so to
  // 300) but the extended format holds (301).
  SurfaceRig rig;
  rig.graphics();
  // At 300.5 the last place of a double is 2^-44, so the added 2^-45 is exactly half of it and the
  // tie drops it. The extended format has eleven more bits and keeps it.
  rig.surface.setWorldWindow(real(-0x1p-45f), real(0), real(639), real(479));
  // The scale must round to exactly 1, or the multiplication would move the value and the case
  // would no longer rest on the subtraction alone.
  ASSERT_EQ(rig.surface.window().xScale, 1.0f);
  EXPECT_EQ(rig.surface.worldToPixel(300.5f, 100.0f).x, 301);
  EXPECT_EQ(rig.surface.worldToPixel(real(300.5f), real(100.0f)).x, 301);
}

// Corners that share an x or a y leave a span of zero, for which no scale exists. Each axis is
// tried alone, with the other one valid, and the earlier window must stay in force.
TEST(SetWorldWindow, EqualCornersRaiseErrorFiveAndKeepTheWindow) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  const WorldWindow before = rig.surface.window();
  EXPECT_RAISES_ERROR(rig.surface.setWorldWindow(real(1), real(2), real(1), real(7)), rig.errors,
                      5);
  EXPECT_RAISES_ERROR(rig.surface.setWorldWindow(real(1), real(2), real(3), real(2)), rig.errors,
                      5);
  EXPECT_EQ(rig.surface.window().xScale, before.xScale);
  EXPECT_EQ(rig.surface.window().yScale, before.yScale);
  EXPECT_EQ(rig.surface.window().xLow, before.xLow);
}

// The scales are held as singles, so the second one has to be compared with the rounded quotient;
// the first is exact either way.
TEST(SetWorldWindow, ScalesAreRoundedToSingle) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(3), real(7));
  // 639 / 3 = 213 exactly; 479 / 7 = 68.428571..., nearest single.
  EXPECT_EQ(rig.surface.window().xScale, 213.0f);
  EXPECT_EQ(rig.surface.window().yScale, roundToSingle(real(479) / real(7)));
}

TEST(SetWorldWindow, ScaleBeyondSingleRangeLeavesPendingOverflow) {
  SurfaceRig rig;
  rig.graphics();
  const float tiny = 1e-40f;  // a denormal span: 479 / span exceeds the single range
  // 479 / 1e-40 is about 4.8e42, while the largest single is about 3.4e38. Unlike equal corners
  // this is not refused: the window is enabled and the overflow stays pending.
  rig.surface.setWorldWindow(real(0), real(0.0f), real(1), real(tiny));
  EXPECT_EQ(rig.errors.pendingError, 6);
  EXPECT_TRUE(rig.surface.window().enabled);
}

TEST(PenCoordinate, SelectorsRoundingAndRange) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(1278), real(958));  // scales 0.5
  // Colour 0 is used to place the pen without lighting a pixel.
  rig.surface.plotPoint(real(100), real(200), 0);                       // pixel (50, 379)
  EXPECT_EQ(rig.surface.penCoordinate(real(0)), real(50));
  EXPECT_EQ(rig.surface.penCoordinate(real(1)), real(379));
  EXPECT_EQ(rig.surface.penCoordinate(real(2)), real(100));
  EXPECT_EQ(rig.surface.penCoordinate(real(3)), real(200));
  EXPECT_EQ(rig.surface.penCoordinate(real(2.5f)), real(100));  // halves to even: selector 2
  EXPECT_EQ(rig.surface.penCoordinate(real(-7)), real(50));     // negative: as 0
  // The selector is rounded before its range is checked, so 3.5 goes to the even 4 and is refused
  // just as 4 is, while 2.5 above is accepted as 2.
  EXPECT_RAISES_ERROR(rig.surface.penCoordinate(real(4)), rig.errors, 5);
  EXPECT_RAISES_ERROR(rig.surface.penCoordinate(real(3.5f)), rig.errors, 5);
}

struct ProbeCase {
  const char* name;
  float xLow, yLow, xHigh, yHigh;
};

// The plotting pass measures one pixel row: the pen at the low corner, read
// back, one pixel up without drawing, read back again.
TEST(PixelHeightMeasurement, BU1MovesOnePixelUpAndReadsOneRowHeight) {
  const ProbeCase cases[] = {
      {"unit scales", 0, 0, 639, 479},
      {"small data", 0, 0, 2, 1},
      {"negative data", -3.25f, -100, -1, -7.5f},
      {"awkward scale", 0.1f, 0.3f, 0.7f, 1.9f},
      {"large data", -1e30f, -2e30f, 1e30f, 3e30f},
  };
  for (const ProbeCase& c : cases) {
    SurfaceRig rig;
    rig.graphics();
    rig.surface.setWorldWindow(real(c.xLow), real(c.yLow), real(c.xHigh), real(c.yHigh));
    rig.surface.plotPoint(real(c.xLow), real(c.yLow), 0);
    EXPECT_EQ(rig.surface.pen().pixelX, 0) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, 479) << c.name;
    // At the low corner the pen reads back the exact world y that was plotted, which makes it a
    // sound base for the difference below.
    const ExtendedReal start = rig.surface.penCoordinate(real(3));
    EXPECT_EQ(start, real(c.yLow)) << c.name;
    // Up by one row with B, so the pen moves but no pixel is set; the blank picture is checked at
    // the end of the loop.
    runPenCommands(rig.surface, "BU1");
    EXPECT_EQ(rig.surface.pen().pixelX, 0) << c.name;
    EXPECT_EQ(rig.surface.pen().pixelY, 478) << c.name;
    const ExtendedReal height = rig.surface.penCoordinate(real(3)) - start;
    // The scale is rounded to single here too, as the surface holds it; the unrounded quotient
    // would give a slightly different height.
    const ExtendedReal yScale =
        extendedFromSingle(roundToSingle(real(479) / (real(c.yHigh) - real(c.yLow))));
    // Adding yLow and taking it away again is deliberate: the sum is rounded, so the result can
    // differ from plain 1 / yScale. With unit scales it is (0 + 1) - 0 = 1.
    EXPECT_EQ(height, (real(c.yLow) + real(1) / yScale) - real(c.yLow)) << c.name;
    EXPECT_TRUE(rig.litPixels().empty()) << c.name;
  }
}

TEST(PlotPoint, OffScreenDrawsNothingButMovesThePen) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  rig.surface.plotPoint(real(-5), real(10), 15);
  EXPECT_TRUE(rig.litPixels().empty());
  EXPECT_EQ(rig.surface.pen().pixelX, -5);
  EXPECT_EQ(rig.surface.pen().pixelY, 469);
  // 0x1C is 28, or 16 + 12, so the mask leaves colour 12.
  rig.surface.plotPoint(real(5), real(10), 0x1C);  // colour masked with 15
  EXPECT_EQ(rig.vga().pixel(5, 469), 12);
}

TEST(ClearScreen, BlacksThePictureKeepsTheWindowAndCentresThePen) {
  SurfaceRig rig;
  rig.graphics();
  rig.surface.setWorldWindow(real(0), real(0), real(639), real(479));
  // Lights every third column on changing rows, which spreads set pixels over the whole width and
  // height of the picture.
  for (int x = 0; x < 640; x += 3) rig.surface.plotPoint(real(x), real(x % 480), 15);
  // World (639, 0) is the bottom-right pixel, so a clear that stopped short of the end of the
  // picture would leave it lit.
  rig.surface.plotPoint(real(639), real(0), 15);
  // Moved away from the top first, so that finding the cursor on row 1 afterwards proves that the
  // clear reset it.
  rig.console.screen().cursorRow = 5;
  rig.surface.clearScreen();
  EXPECT_FALSE(rig.vga().anyLit());
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
  EXPECT_EQ(rig.console.screen().cursorRow, 1);
  // Shows that the window still works and is not merely flagged as enabled: without it, world y
  // 469 would be row 469 instead of row 10.
  rig.surface.plotPoint(real(10), real(469), 15);
  EXPECT_EQ(rig.litPixels(), (PixelSet{{10, 10}}));
}

}  // namespace
}  // namespace pairplot::testing
