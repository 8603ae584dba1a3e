#pragma once
// The graphics screen in a desktop window through SDL2: 640 x 480 at the
// largest whole-number scale that fits the screen, nearest-neighbour, in the
// standard palette; a window resized by the user shows the picture as large
// as fits it, centred, reduced without losing a lit pixel when 1:1 does not
// fit. Keys typed into the window and closing the window reach
// the PC's keyboard.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/graphics_view.hpp"
#include "platform/environment.hpp"

namespace pairplot {

inline constexpr const char* windowTitle = "Pairplotter version 1.0";

// The key that closing the window stands for: a key without a character.
inline constexpr std::uint8_t windowClosedKey = 0;

// The process environment as far as it decides whether a window can be had.
struct WindowEnvironment {
  std::optional<std::string> display{};         // DISPLAY (X11)
  std::optional<std::string> waylandDisplay{};  // WAYLAND_DISPLAY
  std::optional<std::string> sdlVideoDriver{};  // SDL_VIDEODRIVER: the user's own choice
  static WindowEnvironment from(const Environment& environment);
};

// Why no window can be tried (empty when one can): no display server is
// named, unless the user picked SDL's video driver himself.
std::string displayServerProblem(const WindowEnvironment& environment);

// Why the video driver SDL settled on shows nobody a window (empty when it
// does). Without a display server SDL falls back to drivers that draw into
// memory ("offscreen", "dummy"); those count only when the user asked for one.
std::string videoDriverProblem(std::string_view driver, const WindowEnvironment& environment);

// The largest whole-number scale at which 640 x 480 fits the usable area of
// the screen (at least 1).
int windowScaleFor(int usableWidth, int usableHeight);

// The picture as 32-bit ARGB pixels in the standard palette, row by row.
void paletteFrame(const Vga& vga, std::span<std::uint32_t, Vga::width * Vga::height> out);

// A window view, or null with a one-line reason: no display server, SDL2 not
// installed, or SDL's video cannot start. SDL2 is loaded only here.
std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot,
                                             const WindowEnvironment& environment);
// The same with the library and the environment given (for tests).
std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot, const char* libraryName,
                                             const WindowEnvironment& environment);

}  // namespace pairplot
