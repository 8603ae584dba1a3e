#pragma once
// What a host's room gives the shared desktop window: one table of the
// window's native calls, filled by the room (host/posix/sdl_window.cpp,
// host/windows/win32_window.cpp), as a rule from a class of its own with
// windowDriverOf. The shared window (desktop_window.cpp) does what every
// host's window does alike: it keeps the picture, works out where and at
// what size it is shown, keeps the typed keys until the PC's keyboard takes
// them, and makes a close request the key that stays waiting. A call marked
// optional may be left unset where the host has no need of it; the shared
// window then does without it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "host/graphics_view.hpp"
#include "host/picture/fitted_picture.hpp"

namespace pairplot {

// The picture as the window shows it in its client area: the pixels, and
// where they go.
struct ShownPicture {
  PictureSize client;  // the client area it is shown in
  PictureSize size;    // the size it is shown at, centred (fittedSize)
  int left = 0;        // the shown picture's top-left corner in the client area
  int top = 0;
  // The size of the pixels: 640 x 480 where the picture is enlarged by a
  // whole factor (the host repeats each pixel exactly), else `size` (reduced
  // here, so that no lit pixel is lost, and shown 1:1).
  PictureSize source;
  std::vector<std::uint8_t> indices;  // source.width x source.height colours, row by row
};

// The picture in a client area of the given size.
ShownPicture shownPicture(const Vga& vga, PictureSize client);

// Colour indices as 32-bit ARGB pixels in the standard palette.
void argbPixels(std::span<const std::uint8_t> indices, std::span<std::uint32_t> out);

// What the window's events came to since they were last taken.
struct WindowInput {
  std::vector<std::uint8_t> keys{};  // PC codes of the keys typed, in order
  bool closeAsked = false;           // the user asked the window to close
  bool exposed = false;              // uncovered, resized or restored: show the picture again
  bool picturesLost = false;         // the pixels last uploaded are gone: upload them again
};

struct WindowDriver {
  // The room's own state for the window (its native handles), kept as long
  // as the window is: the calls below act on it. Released with the window.
  std::shared_ptr<void> native{};
  // Puts the window on the desktop, titled windowTitle, its client area
  // 640 x 480 at windowScaleFor of the desktop's usable area; false when it
  // cannot be shown.
  std::function<bool()> show{};
  // Takes the shown window off the desktop; show() may put it back.
  std::function<void()> hide{};
  // Optional: brings the shown window to the front and gives it the keys.
  std::function<void()> raise{};
  // The client area's size now.
  std::function<PictureSize()> clientSize{};
  // Optional: takes the pixels of a picture to keep for presenting (as a
  // texture, say), whenever they change. Unset where present() takes them
  // each time.
  std::function<void(const ShownPicture&)> upload{};
  // Shows the picture as `shown` places it, black around it.
  std::function<void(const ShownPicture&)> present{};
  // Waits at most timeoutMs (0: not at all) for the window's first event,
  // then takes every event queued into `input`. Ctrl+C and Ctrl+Break are
  // the host's interrupt here, not keys.
  std::function<void(int timeoutMs, WindowInput& input)> takeEvents{};
};

// The desktop window over a room's calls (every call but the optional ones
// set).
std::unique_ptr<GraphicsView> windowOnDriver(WindowDriver driver);

// The table of a room's class whose member functions are the calls of the
// same names; an optional call the class does not have stays unset.
template <typename Native>
WindowDriver windowDriverOf(std::shared_ptr<Native> native) {
  Native* const n = native.get();
  WindowDriver driver;
  driver.native = std::move(native);
  driver.show = [n] { return n->show(); };
  driver.hide = [n] { n->hide(); };
  if constexpr (requires { n->raise(); }) driver.raise = [n] { n->raise(); };
  driver.clientSize = [n] { return n->clientSize(); };
  if constexpr (requires(const ShownPicture& shown) { n->upload(shown); }) {
    driver.upload = [n](const ShownPicture& shown) { n->upload(shown); };
  }
  driver.present = [n](const ShownPicture& shown) { n->present(shown); };
  driver.takeEvents = [n](int timeoutMs, WindowInput& input) { n->takeEvents(timeoutMs, input); };
  return driver;
}

}  // namespace pairplot
