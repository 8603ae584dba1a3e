#pragma once
// The display for a desktop without a terminal: the graphics screen in a
// window, the text screen in memory with every console line copied to
// standard error (as the in-memory display does), keys from the window.
// Without a window the run goes on as on the in-memory display, a key always
// waiting.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "host/console_echo.hpp"
#include "host/graphics_view.hpp"
#include "host/presenter.hpp"
#include "host/side_keys.hpp"
#include "platform/environment.hpp"

namespace pairplot {

// How often the picture is refreshed while the file is drawn: a few times a
// second shows the progress without slowing the drawing.
inline constexpr std::chrono::milliseconds windowRefreshInterval{250};

class WindowPresenter : public Presenter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // view may be null: the window could not be had.
  explicit WindowPresenter(std::unique_ptr<GraphicsView> view, std::FILE* echoStream = stderr,
                           Clock clock = std::chrono::steady_clock::now);
  // Keys from the terminal the run was started from too, while the window
  // is open.
  void addSideKeys(std::unique_ptr<SideKeys> keys) { sideKeys_ = std::move(keys); }

  DisplayStart displayStart() override;
  KeySource& keys() override { return keys_; }
  void attach(VideoBios& video) override;
  void finish(VideoBios& video) override;
  bool windowFailed() const override { return openFailed_; }

 private:
  // Follows the display mode: the window is open while the graphics mode is.
  class GraphicsScreen : public DisplayObserver {
   public:
    explicit GraphicsScreen(WindowPresenter& owner) : owner_(owner) {}
    void modeSet(std::uint8_t mode) override;
    void busy(std::uint8_t mode, const Vga& vga) override;
    void keyAwaited(std::uint8_t mode, const Vga& vga) override;

   private:
    WindowPresenter& owner_;
  };

  class WindowKeys : public KeySource {
   public:
    explicit WindowKeys(WindowPresenter& owner) : owner_(owner) {}
    void pollKeys(Keyboard& keyboard) override;
    void waitForKeys(Keyboard& keyboard) override;
    void waitForKeysFor(Keyboard& keyboard, std::chrono::milliseconds limit) override;
    bool keysAlwaysWaiting() const override;

   private:
    // One wait of at most sliceMs in the window, then, with the terminal's
    // keys too, as long in the terminal.
    void waitSlice(Keyboard& keyboard, int sliceMs);

    WindowPresenter& owner_;
  };

  void show(const Vga& vga);
  void closeWindow();
  bool sideKeysOn() const { return sideKeys_ && windowOpen_; }

  std::unique_ptr<GraphicsView> view_;
  bool openFailed_ = false;
  std::unique_ptr<SideKeys> sideKeys_;
  std::FILE* echoStream_;
  Clock clock_;
  ConsoleEcho echo_;
  GraphicsScreen screen_{*this};
  WindowKeys keys_{*this};
  bool windowOpen_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

// The presenter for PAIRPLOT_DISPLAY=window: with a desktop window if one can
// be had; otherwise warning is set to one line for the user and the run goes
// on without a window. Keys come from sideKeys too, when given.
std::unique_ptr<Presenter> makeWindowPresenter(std::string& warning, const Environment& environment,
                                               std::unique_ptr<SideKeys> sideKeys = nullptr);

}  // namespace pairplot
