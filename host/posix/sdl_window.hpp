#pragma once
// The POSIX room's desktop window: SDL2, loaded at run time (sdl_library.hpp)
// and only when a window is wanted, on the X11 or Wayland display server
// the environment names. Its calls fill the table of the shared window
// (host/window/window_driver.hpp); makeDesktopWindow is this room's.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/graphics_view.hpp"
#include "platform/environment.hpp"

namespace pairplot {

// The process environment as far as it decides whether SDL can show a window.
struct SdlEnvironment {
  std::optional<std::string> display{};         // DISPLAY (X11)
  std::optional<std::string> waylandDisplay{};  // WAYLAND_DISPLAY
  std::optional<std::string> sdlVideoDriver{};  // SDL_VIDEODRIVER: the user's own choice
  static SdlEnvironment from(const Environment& environment);
};

// Why no window can be tried (empty when one can): no display server is
// named, unless the user picked SDL's video driver himself.
std::string displayServerProblem(const SdlEnvironment& environment);

// Why the video driver SDL settled on shows nobody a window (empty when it
// does). Without a display server SDL falls back to drivers that draw into
// memory ("offscreen", "dummy"); those count only when the user asked for one.
std::string videoDriverProblem(std::string_view driver, const SdlEnvironment& environment);

// The desktop window through the SDL2 library of that name, or null with a
// one-line reason: no display server, the library not installed, or SDL's
// video cannot start. makeDesktopWindow is this with the library SDL2's
// runtime package installs.
std::unique_ptr<GraphicsView> makeSdlWindow(const char* libraryName,
                                            const SdlEnvironment& environment, std::string& whyNot);

}  // namespace pairplot
