#pragma once
// The display that exists only in memory, for scripts and tests: text mode 3,
// 80 x 25, blank, the cursor at the top-left; a VGA is present; a key is
// always waiting; every console line is copied to standard error.
#include <cstdio>
#include <string>
#include <utility>

#include "host/console_echo.hpp"
#include "host/presenter.hpp"
#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

// The key the in-memory keyboard always has ready: Enter.
inline constexpr std::uint8_t alwaysWaitingKey = 13;

class NoneKeySource : public KeySource {
 public:
  void pollKeys(Keyboard& keyboard) override { keyboard.push(alwaysWaitingKey); }
  void waitForKeys(Keyboard& keyboard) override { keyboard.push(alwaysWaitingKey); }
  void waitForKeysFor(Keyboard& keyboard, std::chrono::milliseconds /*limit*/) override {
    keyboard.push(alwaysWaitingKey);
  }
  bool keysAlwaysWaiting() const override { return true; }
};

inline DisplayStart noneDisplayStart() { return DisplayStart{}; }

class NonePresenter : public Presenter {
 public:
  // `unseenGraphLine`, when not empty, is written to the echo stream at the
  // end of a run whose graph waited for its key: a graph nobody could see.
  explicit NonePresenter(std::FILE* echoStream = stderr, std::string unseenGraphLine = {})
      : echoStream_(echoStream), echo_(echoStream), unseenGraphLine_(std::move(unseenGraphLine)) {}
  DisplayStart displayStart() override { return noneDisplayStart(); }
  KeySource& keys() override { return keys_; }
  void attach(VideoBios& video) override {
    video.addObserver(echo_);
    video.addObserver(graphWatch_);
  }
  void finish(VideoBios& /*video*/) override {
    echo_.finish();
    if (graphWatch_.graphShown && !unseenGraphLine_.empty()) {
      std::fprintf(echoStream_, "%s\n", unseenGraphLine_.c_str());
    }
  }

 private:
  struct GraphWatch : DisplayObserver {
    void keyAwaited(std::uint8_t mode, const Vga& /*vga*/) override {
      if (mode == graphicsMode) graphShown = true;
    }
    static constexpr std::uint8_t graphicsMode = 0x12;
    bool graphShown = false;
  };

  std::FILE* echoStream_;
  NoneKeySource keys_;
  ConsoleEcho echo_;
  GraphWatch graphWatch_;
  std::string unseenGraphLine_;
};

}  // namespace pairplot
