/*
 * Presents a run through a desktop window: the video BIOS's observers open, redraw and close the
 * view, while a key source reads from that view and, if given, from the terminal. attach()
 * registers both the console echo and the screen observer, and finish() closes the window before
 * it ends the echo. The observers and the key source share windowOpen_, which follows the display
 * mode: while it is false, every key request is answered at once with alwaysWaitingKey, so a run
 * without a window does not block.
 */
#include "host/window/window_presenter.hpp"

#include <algorithm>

#include "host/none_presenter.hpp"
#include "host/window/desktop_window.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {
namespace {

// How long one wait in the window lasts before the wait is looked at again;
// with the terminal's keys too, how long each of the two is waited on in turn.
constexpr int keyWaitSliceMs = 500;
constexpr int sharedKeyWaitSliceMs = 50;

}  // namespace

WindowPresenter::WindowPresenter(std::unique_ptr<GraphicsView> view, std::FILE* echoStream,
                                 Clock clock)
    : view_(std::move(view)),
      echoStream_(echoStream),
      clock_(std::move(clock)),
      echo_(echoStream) {}

DisplayStart WindowPresenter::displayStart() { return noneDisplayStart(); }

void WindowPresenter::attach(VideoBios& video) {
  video.addObserver(echo_);
  video.addObserver(screen_);
}

void WindowPresenter::finish(VideoBios& /*video*/) {
  closeWindow();
  echo_.finish();
}

void WindowPresenter::show(const Vga& vga) {
  view_->draw(vga);
  // Taken after the drawing, so the refresh interval counts from its end and a slow draw cannot
  // follow itself without a pause.
  lastDrawn_ = clock_();
}

void WindowPresenter::closeWindow() {
  if (!windowOpen_) return;
  view_->close();
  windowOpen_ = false;
  // Pairs with begin() in modeSet(); the early return above keeps a second close, as from finish()
  // after a mode change, from ending the keys twice.
  if (sideKeys_) sideKeys_->end();
}

void WindowPresenter::GraphicsScreen::modeSet(std::uint8_t mode) {
  WindowPresenter& p = owner_;
  if (mode != vgaGraphicsMode) {
    p.closeWindow();
    return;
  }
  // A graphics mode set again keeps the open window and its view.
  if (!p.view_ || p.windowOpen_) return;
  if (p.view_->open()) {
    p.windowOpen_ = true;
    // Opening counts as a drawing, so busy() first refreshes a full interval later.
    p.lastDrawn_ = p.clock_();
    if (p.sideKeys_) p.sideKeys_->begin();
    return;
  }
  std::fprintf(p.echoStream_, "pairplot: the window cannot be opened; the graph is not shown\n");
  std::fflush(p.echoStream_);
  // One failure is enough: the run goes on without a window.
  p.view_.reset();
  // Set only when open() fails; a view that was null from the start leaves it false.
  p.openFailed_ = true;
}

void WindowPresenter::GraphicsScreen::busy(std::uint8_t mode, const Vga& vga) {
  WindowPresenter& p = owner_;
  if (mode != vgaGraphicsMode || !p.windowOpen_) return;
  if (p.clock_() - p.lastDrawn_ >= windowRefreshInterval) p.show(vga);
}

void WindowPresenter::GraphicsScreen::keyAwaited(std::uint8_t mode, const Vga& vga) {
  WindowPresenter& p = owner_;
  // Drawn whatever the interval, since busy() may have skipped the latest changes.
  if (mode == vgaGraphicsMode && p.windowOpen_) p.show(vga);
}

void WindowPresenter::WindowKeys::pollKeys(Keyboard& keyboard) {
  WindowPresenter& p = owner_;
  if (p.windowOpen_) {
    p.view_->pumpEvents(keyboard, 0);
    if (p.sideKeysOn()) p.sideKeys_->read(keyboard, 0);
  } else {
    keyboard.push(alwaysWaitingKey);
  }
}

void WindowPresenter::WindowKeys::waitForKeys(Keyboard& keyboard) {
  WindowPresenter& p = owner_;
  if (!p.windowOpen_) {
    // Only the window has keys: without it the wait is over at once, as on
    // the in-memory display.
    keyboard.push(alwaysWaitingKey);
    return;
  }
  const int slice = p.sideKeysOn() ? sharedKeyWaitSliceMs : keyWaitSliceMs;
  do {
    waitSlice(keyboard, slice);
  } while (!keyboard.keyWaiting());
}

void WindowPresenter::WindowKeys::waitForKeysFor(Keyboard& keyboard,
                                                 std::chrono::milliseconds limit) {
  WindowPresenter& p = owner_;
  if (!p.windowOpen_) {
    keyboard.push(alwaysWaitingKey);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const int slice = p.sideKeysOn() ? sharedKeyWaitSliceMs : keyWaitSliceMs;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // The clamp shortens the last slice and turns a passed deadline into a poll. With side keys
    // each slice can be spent twice: a limit of 120 waits 50 + 50, then 20 + 20, ending about 20
    // ms late.
    waitSlice(keyboard, static_cast<int>(std::clamp<long long>(left, 0, slice)));
    if (left <= 0 || keyboard.keyWaiting()) return;
  }
}

bool WindowPresenter::WindowKeys::keysAlwaysWaiting() const { return !owner_.windowOpen_; }

void WindowPresenter::WindowKeys::waitSlice(Keyboard& keyboard, int sliceMs) {
  WindowPresenter& p = owner_;
  p.view_->pumpEvents(keyboard, sliceMs);
  // A key from the window skips the terminal's wait, so it is not held back.
  if (p.sideKeysOn() && !keyboard.keyWaiting()) p.sideKeys_->read(keyboard, sliceMs);
}

std::unique_ptr<Presenter> makeWindowPresenter(std::string& warning, const Environment& environment,
                                               std::unique_ptr<SideKeys> sideKeys) {
  std::string whyNot;
  std::unique_ptr<GraphicsView> view = makeDesktopWindow(environment, whyNot);
  if (!view) warning = "pairplot: cannot show a window: " + whyNot + "; showing nothing (none)";
  auto presenter = std::make_unique<WindowPresenter>(std::move(view));
  if (sideKeys) presenter->addSideKeys(std::move(sideKeys));
  return presenter;
}

}  // namespace pairplot
