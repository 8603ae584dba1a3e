#pragma once
// The display that exists only in memory, for scripts and tests: text mode 3,
// 80 x 25, blank, the cursor at the top-left; a VGA is present; a key is
// always waiting; every console line is copied to standard error.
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
};

inline DisplayStart noneDisplayStart() { return DisplayStart{}; }

class NonePresenter : public Presenter {
 public:
  explicit NonePresenter(std::FILE* echoStream = stderr) : echo_(echoStream) {}
  DisplayStart displayStart() override { return noneDisplayStart(); }
  KeySource& keys() override { return keys_; }
  void attach(VideoBios& video) override { video.addObserver(echo_); }
  void finish(VideoBios& /*video*/) override { echo_.finish(); }

 private:
  NoneKeySource keys_;
  ConsoleEcho echo_;
};

}  // namespace pairplot
