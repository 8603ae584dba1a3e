// Whether a window can be had, the scale it is shown at and the colours of its
// pixels; none of this needs a display server.
#include "host/window/window_view.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pairplot {
namespace {

// An empty answer means a window may be tried. The last row sets neither display variable, so a
// named driver is enough on its own.
TEST(WindowView, DisplayServerProblem) {
  struct Row {
    const char* name;
    WindowEnvironment environment;
    bool windowTried;
  };
  const Row rows[] = {
      {"nothing set", {}, false},
      {"X11", {.display = ":0"}, true},
      {"Wayland", {.waylandDisplay = "wayland-0"}, true},
      {"both", {.display = ":1", .waylandDisplay = "wayland-1"}, true},
      {"the user picked SDL's driver", {.sdlVideoDriver = "offscreen"}, true},
  };
  for (const Row& row : rows) {
    const std::string problem = displayServerProblem(row.environment);
    EXPECT_EQ(problem.empty(), row.windowTried) << row.name << ": " << problem;
  }
  // The exact words matter beyond this function: the last test here expects the same sentence from
  // makeWindowView.
  EXPECT_EQ(displayServerProblem({}),
            "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

// An empty answer means the driver is accepted. The name "offscreen" gets opposite answers below,
// and only the sdlVideoDriver setting differs between the two calls.
TEST(WindowView, InvisibleDriversOnlyWhenAskedFor) {
  const WindowEnvironment desktop{.display = ":0"};
  const WindowEnvironment asked{.display = ":0", .sdlVideoDriver = "offscreen"};
  EXPECT_EQ(videoDriverProblem("x11", desktop), "");
  EXPECT_EQ(videoDriverProblem("wayland", desktop), "");
  EXPECT_EQ(videoDriverProblem("offscreen", desktop),
            "no desktop display can be reached (SDL chose its \"offscreen\" video driver)");
  // These two pin only that there is a problem, not its wording. An empty driver name is refused
  // like an invisible driver.
  EXPECT_NE(videoDriverProblem("dummy", desktop), "");
  EXPECT_NE(videoDriverProblem("", desktop), "");
  EXPECT_EQ(videoDriverProblem("offscreen", asked), "");
  EXPECT_EQ(videoDriverProblem("dummy", WindowEnvironment{.sdlVideoDriver = "dummy"}), "");
}

TEST(WindowView, LargestWholeScaleThatFits) {
  struct Row {
    int width, height, scale;
  };
  // The scale is the smaller of the whole quotients width / 640 and height / 480, but at least 1.
  // For 1920 x 1040 these are 3 and 2, so 2; for 7680 x 4320 they are 12 and 9, so 9. The pairs
  // around 1280 x 960 check that one pixel too few in either direction drops the scale to 1.
  const Row rows[] = {
      {640, 480, 1},
      {1279, 1024, 1},
      {1280, 959, 1},
      {1280, 960, 2},
      {1280, 1024, 2},
      {1920, 1040, 2},
      {1920, 1440, 3},
      {3840, 2160, 4},
      {2560, 1400, 2},
      {7680, 4320, 9},
      {800, 400, 1},  // smaller than the picture: shown at 1, the
                      // window may overhang
      {0, 0, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(windowScaleFor(row.width, row.height), row.scale) << row.width << "x" << row.height;
  }
}

TEST(WindowView, FrameHasEveryPixelInTheStandardPalette) {
  Vga vga;
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    vga.setPixel(static_cast<int>(random() % 640), static_cast<int>(random() % 480), random() % 16);
  }
  // Written after the random pixels, so all 16 palette entries are certain to occur, at x = 0 to
  // 15 of the top row.
  for (unsigned colour = 0; colour < 16; ++colour)
    vga.setPixel(static_cast<int>(colour), 0, colour);
  // The last element of the frame: 479 * 640 + 639 = 307199.
  vga.setPixel(639, 479, 15);
  std::vector<std::uint32_t> frame(Vga::width * Vga::height);
  // The span has a fixed extent, so the vector must hold exactly width * height elements.
  paletteFrame(vga, std::span<std::uint32_t, Vga::width * Vga::height>(frame));
  for (int y = 0; y < Vga::height; ++y) {
    for (int x = 0; x < Vga::width; ++x) {
      const PaletteColour c = standardPalette[vga.pixel(x, y)];
      // Opaque alpha in the top byte, then red, green and blue: a colour of 1, 2, 3 becomes
      // 0xFF010203.
      const std::uint32_t expected =
          0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
      // ASSERT rather than EXPECT: a wrong frame stops at its first bad pixel instead of printing
      // up to 307200 messages.
      ASSERT_EQ(frame[static_cast<std::size_t>(y * Vga::width + x)], expected) << x << "," << y;
    }
  }
}

TEST(WindowView, WithoutTheLibraryNoWindowAndAReason) {
  std::string whyNot;
  // A display is named so that the display check passes and loading the library is the step that
  // fails.
  const auto view = makeWindowView(whyNot, "libpairplot-absent-sdl.so.0", {.display = ":0"});
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(whyNot, "SDL2 is not installed (libpairplot-absent-sdl.so.0 cannot be loaded)");
}

TEST(WindowView, WithoutADisplayServerTheLibraryIsNotTouched) {
  std::string whyNot;
  // The check comes first: a missing library would otherwise be reported.
  const auto view = makeWindowView(whyNot, "libpairplot-absent-sdl.so.0", {});
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(whyNot, "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

}  // namespace
}  // namespace pairplot
