#include "host/window/desktop_window.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>

#include "host/window/window_driver.hpp"
#include "host/window/window_keys.hpp"

namespace pairplot {
namespace {

// Where the picture goes in a client area of this size, without its pixels.
ShownPicture placedPicture(PictureSize client) {
  ShownPicture shown;
  shown.client = client;
  shown.size = fittedSize(client.width, client.height);
  shown.left = (client.width - shown.size.width) / 2;
  shown.top = (client.height - shown.size.height) / 2;
  return shown;
}

constexpr std::uint32_t argbOf(PaletteColour colour) {
  return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         std::uint32_t{colour.blue};
}

class DesktopWindow : public GraphicsView {
 public:
  explicit DesktopWindow(WindowDriver driver) : driver_(std::move(driver)) {}

  bool open() override;
  void draw(const Vga& vga) override;
  void close() override;
  void pumpEvents(Keyboard& keyboard, int timeoutMs) override;

 private:
  void present();
  // Takes the window's events, waiting at most timeoutMs for the first.
  void takeEvents(int timeoutMs);
  // Takes the window off the desktop, if it is on it.
  void hideWindow();

  WindowDriver driver_;
  bool shown_ = false;
  // The picture last drawn, kept for a window resized or uncovered, and as
  // the window shows it.
  Vga picture_;
  ShownPicture shownPicture_;
  bool shownPictureCurrent_ = false;  // shownPicture_ has picture_'s pixels
  std::deque<std::uint8_t> keys_;     // typed into the window, not yet in the store
  bool closedByUser_ = false;
  bool needsPresent_ = false;
};

bool DesktopWindow::open() {
  if (shown_) return true;
  closedByUser_ = false;
  if (!driver_.show()) return false;
  shown_ = true;
  picture_.clear();
  shownPictureCurrent_ = false;
  present();
  if (driver_.raise) driver_.raise();
  return true;
}

void DesktopWindow::draw(const Vga& vga) {
  if (!shown_) return;
  picture_ = vga;
  shownPictureCurrent_ = false;
  present();
  // Between the refreshes nobody else takes the window's events: keep the
  // window answering (exposes, the close button) and keep what is typed.
  takeEvents(0);
  if (needsPresent_) present();
}

void DesktopWindow::close() {
  hideWindow();
  closedByUser_ = false;
  keys_.clear();
}

void DesktopWindow::pumpEvents(Keyboard& keyboard, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!keys_.empty()) {
      for (const std::uint8_t code : keys_) keyboard.push(code);
      keys_.clear();
      return;
    }
    // A window the user closed is a key that is always waiting, as the
    // in-memory display has one.
    if (closedByUser_) {
      keyboard.push(windowClosedKey);
      return;
    }
    if (!shown_) return;
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    takeEvents(static_cast<int>(std::max<decltype(remaining)>(remaining, 0)));
    if (needsPresent_) present();
    if (keys_.empty() && !closedByUser_ && Clock::now() >= deadline) return;
  }
}

void DesktopWindow::takeEvents(int timeoutMs) {
  WindowInput input;
  driver_.takeEvents(timeoutMs, input);
  keys_.insert(keys_.end(), input.keys.begin(), input.keys.end());
  if (input.picturesLost) shownPictureCurrent_ = false;
  if (input.exposed || input.picturesLost) needsPresent_ = true;
  if (input.closeAsked && shown_) {
    keys_.push_back(windowClosedKey);
    closedByUser_ = true;
    // The user asked the window to go: it goes now, not when the run ends.
    hideWindow();
  }
}

void DesktopWindow::present() {
  needsPresent_ = false;
  if (!shown_) return;
  const PictureSize client = driver_.clientSize();
  const ShownPicture placed = placedPicture(client);
  if (!shownPictureCurrent_ || shownPicture_.size != placed.size) {
    shownPicture_ = shownPicture(picture_, client);
    shownPictureCurrent_ = true;
    if (driver_.upload) driver_.upload(shownPicture_);
  } else {
    // The same pixels at the same size, placed in the client area as it is now.
    shownPicture_.client = placed.client;
    shownPicture_.left = placed.left;
    shownPicture_.top = placed.top;
  }
  driver_.present(shownPicture_);
}

void DesktopWindow::hideWindow() {
  if (shown_) driver_.hide();
  shown_ = false;
  needsPresent_ = false;
}

}  // namespace

int windowScaleFor(int usableWidth, int usableHeight) {
  return std::max(1, std::min(usableWidth / Vga::width, usableHeight / Vga::height));
}

ShownPicture shownPicture(const Vga& vga, PictureSize client) {
  ShownPicture shown = placedPicture(client);
  if (shown.size.width >= Vga::width) {
    shown.source = {Vga::width, Vga::height};
    shown.indices.resize(Vga::width * Vga::height);
    vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(shown.indices));
  } else {
    IndexedPicture reduced = fittedPicture(vga, shown.size);
    shown.source = {reduced.width, reduced.height};
    shown.indices = std::move(reduced.indices);
  }
  return shown;
}

void argbPixels(std::span<const std::uint8_t> indices, std::span<std::uint32_t> out) {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = argbOf(standardPalette[i]);
  std::transform(indices.begin(), indices.end(), out.begin(),
                 [&](std::uint8_t index) { return argb[index & 15u]; });
}

std::unique_ptr<GraphicsView> windowOnDriver(WindowDriver driver) {
  return std::make_unique<DesktopWindow>(std::move(driver));
}

}  // namespace pairplot
