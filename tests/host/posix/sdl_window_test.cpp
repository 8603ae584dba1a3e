// Whether SDL can show a window, and the reason when it cannot; none of this
// needs a display server.
#include "host/posix/sdl_window.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(SdlWindow, DisplayServerProblem) {
  struct Row {
    const char* name;
    SdlEnvironment environment;
    // True where the environment gives no reason against a window, which displayServerProblem
    // reports as an empty string.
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
  EXPECT_EQ(displayServerProblem({}),
            "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

// A driver that draws on no screen would leave the user waiting for a window that never appears,
// so SDL falling back to one is a problem unless the environment names it. Being asked for is
// enough: the last row passes with no display set at all.
TEST(SdlWindow, InvisibleDriversOnlyWhenAskedFor) {
  const SdlEnvironment desktop{.display = ":0"};
  const SdlEnvironment asked{.display = ":0", .sdlVideoDriver = "offscreen"};
  EXPECT_EQ(videoDriverProblem("x11", desktop), "");
  EXPECT_EQ(videoDriverProblem("wayland", desktop), "");
  EXPECT_EQ(videoDriverProblem("offscreen", desktop),
            "no desktop display can be reached (SDL chose its \"offscreen\" video driver)");
  EXPECT_NE(videoDriverProblem("dummy", desktop), "");
  // An empty driver name counts as a problem too, not as a driver that works.
  EXPECT_NE(videoDriverProblem("", desktop), "");
  EXPECT_EQ(videoDriverProblem("offscreen", asked), "");
  EXPECT_EQ(videoDriverProblem("dummy", SdlEnvironment{.sdlVideoDriver = "dummy"}), "");
}

TEST(SdlWindow, WithoutTheLibraryNoWindowAndAReason) {
  std::string whyNot;
  // DISPLAY is set so that the check for a display server passes and the loading of the library is
  // reached; its failure is then the reason given.
  const auto view = makeSdlWindow("libpairplot-absent-sdl.so.0", {.display = ":0"}, whyNot);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(whyNot, "SDL2 is not installed (libpairplot-absent-sdl.so.0 cannot be loaded)");
}

TEST(SdlWindow, WithoutADisplayServerTheLibraryIsNotTouched) {
  std::string whyNot;
  // The check comes first: a missing library would otherwise be reported.
  const auto view = makeSdlWindow("libpairplot-absent-sdl.so.0", {}, whyNot);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(whyNot, "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

}  // namespace
}  // namespace pairplot
