// The window presenter follows the display mode with its view and takes its
// keys from it; without a window the run goes on as on the in-memory display.
#include "host/window/window_presenter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "host/none_presenter.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// Records what the presenter asks of it; hands out scripted keys.
struct ViewLog {
  std::vector<std::string> calls;
  std::vector<int> pumpTimeouts;
  int litPixelsAtLastDraw = -1;
  // Per pump call: the key it delivers (nullopt: none this time).
  std::deque<std::optional<std::uint8_t>> script;
  bool openSucceeds = true;
};

class FakeView : public GraphicsView {
 public:
  explicit FakeView(ViewLog& log) : log_(log) {}
  bool open() override {
    log_.calls.push_back("open");
    return log_.openSucceeds;
  }
  void draw(const Vga& vga) override {
    log_.calls.push_back("draw");
    log_.litPixelsAtLastDraw = vga.anyLit() ? 1 : 0;
  }
  void close() override { log_.calls.push_back("close"); }
  void pumpEvents(Keyboard& keyboard, int timeoutMs) override {
    log_.pumpTimeouts.push_back(timeoutMs);
    if (log_.script.empty()) return;
    const std::optional<std::uint8_t> key = log_.script.front();
    log_.script.pop_front();
    if (key) keyboard.push(*key);
  }

 private:
  ViewLog& log_;
};

// A presenter on a fake view, a clock the test moves, and the PC's video
// BIOS and keyboard wired to it.
struct Rig {
  explicit Rig(bool withView = true)
      : echo(open_memstream(&echoText, &echoSize)),
        presenter(withView ? std::make_unique<FakeView>(log) : nullptr, echo,
                  [this] { return now; }),
        video(presenter.displayStart()),
        keyboard(presenter.keys()) {
    presenter.attach(video);
    keyboard.onKeyAwaited([this] { video.announceKeyWait(); });
  }
  ~Rig() {
    std::fclose(echo);
    std::free(echoText);
  }
  std::string echoed() {
    std::fflush(echo);
    return std::string(echoText, echoSize);
  }
  void busyAt(std::chrono::milliseconds t) {
    now = TimePoint{} + t;
    video.announceBusy();
  }

  ViewLog log;
  char* echoText = nullptr;
  std::size_t echoSize = 0;
  std::FILE* echo;
  TimePoint now{};
  WindowPresenter presenter;
  VideoBios video;
  Keyboard keyboard;
};

using Calls = std::vector<std::string>;

TEST(WindowPresenter, WindowFollowsTheGraphicsMode) {
  Rig rig;
  EXPECT_EQ(rig.presenter.displayStart().mode, noneDisplayStart().mode);
  rig.video.setMode(3);
  EXPECT_EQ(rig.log.calls, Calls{});
  rig.video.setMode(vgaGraphicsMode);
  EXPECT_EQ(rig.log.calls, Calls{"open"});
  rig.video.vga().setPixel(10, 10, 15);
  rig.log.script = {std::uint8_t{'k'}};
  EXPECT_EQ(rig.keyboard.takeKey(), 'k');
  // The key wait shows the finished picture before it waits.
  EXPECT_EQ(rig.log.calls, (Calls{"open", "draw"}));
  EXPECT_EQ(rig.log.litPixelsAtLastDraw, 1);
  rig.video.setMode(3);
  EXPECT_EQ(rig.log.calls, (Calls{"open", "draw", "close"}));
  rig.presenter.finish(rig.video);
  EXPECT_EQ(rig.log.calls, (Calls{"open", "draw", "close"}));
}

TEST(WindowPresenter, RefreshesAFewTimesASecondWhileDrawing) {
  Rig rig;
  rig.video.setMode(vgaGraphicsMode);  // opened at time 0
  for (const auto t : {0ms, 100ms, 249ms, 250ms, 300ms, 499ms, 520ms, 1000ms, 1001ms})
    rig.busyAt(t);
  // Drawn at 250, 520 and 1000: never twice within a quarter of a second.
  EXPECT_EQ(rig.log.calls, (Calls{"open", "draw", "draw", "draw"}));
}

TEST(WindowPresenter, TextModeNeverTouchesTheView) {
  Rig rig;
  rig.video.setMode(3);
  rig.busyAt(1000ms);
  EXPECT_EQ(rig.keyboard.takeKey(), alwaysWaitingKey);
  EXPECT_EQ(rig.log.calls, Calls{});
  EXPECT_TRUE(rig.log.pumpTimeouts.empty());
}

TEST(WindowPresenter, KeyWaitBlocksInTheViewUntilAKeyComes) {
  Rig rig;
  rig.video.setMode(vgaGraphicsMode);
  rig.log.script = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::uint8_t{27}};
  EXPECT_EQ(rig.keyboard.takeKey(), 27);
  ASSERT_FALSE(rig.log.pumpTimeouts.empty());
  // Every wait in the view has a timeout: the wait sleeps, it does not spin.
  int blockingWaits = 0;
  for (const int timeout : rig.log.pumpTimeouts) blockingWaits += timeout > 0 ? 1 : 0;
  EXPECT_GE(blockingWaits, 2);
  EXPECT_LE(rig.log.pumpTimeouts.size(), 2u * static_cast<std::size_t>(blockingWaits));
}

TEST(WindowPresenter, KeyTypedWhileDrawingIsTakenAtTheWait) {
  Rig rig;
  rig.video.setMode(vgaGraphicsMode);
  rig.log.script = {std::uint8_t{'a'}};
  EXPECT_TRUE(rig.keyboard.keyWaiting());  // the program looks without waiting
  EXPECT_EQ(rig.log.pumpTimeouts, std::vector<int>{0});
  EXPECT_EQ(rig.keyboard.takeKey(), 'a');
}

// A wait of limited time (a followed run's): it ends with the limit when
// no key comes, in waits of the view no longer than what is left, or with
// the key; without a window a key is always there.
TEST(WindowPresenter, AWaitOfLimitedTimeEndsWithItsLimitOrAKey) {
  Rig rig;
  rig.video.setMode(vgaGraphicsMode);
  EXPECT_FALSE(rig.presenter.keys().keysAlwaysWaiting());
  rig.presenter.keys().waitForKeysFor(rig.keyboard, 30ms);
  EXPECT_FALSE(rig.keyboard.keyStored());
  ASSERT_FALSE(rig.log.pumpTimeouts.empty());
  EXPECT_GE(rig.log.pumpTimeouts.front(), 25) << "the time left, in one wait of the view";
  for (const int timeout : rig.log.pumpTimeouts) EXPECT_LE(timeout, 30);
  rig.log.script = {std::nullopt, std::uint8_t{'q'}};
  rig.presenter.keys().waitForKeysFor(rig.keyboard, 60'000ms);
  EXPECT_TRUE(rig.keyboard.keyStored());
  EXPECT_EQ(rig.keyboard.takeKey(), 'q');

  Rig without(/*withView=*/false);
  without.video.setMode(vgaGraphicsMode);
  EXPECT_TRUE(without.presenter.keys().keysAlwaysWaiting());
  without.presenter.keys().waitForKeysFor(without.keyboard, 60'000ms);
  EXPECT_EQ(without.keyboard.takeKey(), alwaysWaitingKey);
}

TEST(WindowPresenter, WindowThatCannotOpenSaysSoOnceAndTheRunGoesOn) {
  Rig rig;
  rig.log.openSucceeds = false;
  EXPECT_FALSE(rig.presenter.windowFailed());
  rig.video.setMode(vgaGraphicsMode);
  EXPECT_EQ(rig.echoed(), "pairplot: the window cannot be opened; the graph is not shown\n");
  // What the run's exit status learns, where the window was asked for.
  EXPECT_TRUE(rig.presenter.windowFailed());
  rig.busyAt(5000ms);
  EXPECT_EQ(rig.keyboard.takeKey(), alwaysWaitingKey);
  rig.video.setMode(3);
  rig.video.setMode(vgaGraphicsMode);
  EXPECT_EQ(rig.log.calls, Calls{"open"});
  EXPECT_TRUE(rig.log.pumpTimeouts.empty());
  EXPECT_EQ(rig.echoed(), "pairplot: the window cannot be opened; the graph is not shown\n");
}

TEST(WindowPresenter, WithoutAViewBehavesAsTheInMemoryDisplay) {
  Rig rig(/*withView=*/false);
  rig.video.setMode(vgaGraphicsMode);
  rig.busyAt(1000ms);
  EXPECT_EQ(rig.keyboard.takeKey(), alwaysWaitingKey);
  EXPECT_TRUE(rig.keyboard.keyWaiting());
  rig.video.setMode(3);
  rig.presenter.finish(rig.video);
  EXPECT_EQ(rig.echoed(), "");
}

TEST(WindowPresenter, ConsoleLinesGoToTheEchoStream) {
  Rig rig;
  const std::string line = "Error - File not found";
  for (std::size_t i = 0; i < line.size(); ++i) {
    rig.video.writeCell({2, static_cast<int>(i)}, TextCell{static_cast<std::uint8_t>(line[i]), 7});
  }
  rig.video.setCursor({3, 0});
  rig.presenter.finish(rig.video);
  EXPECT_EQ(rig.echoed(), line + "\n");
}

TEST(WindowPresenter, FinishClosesAWindowLeftOpen) {
  Rig rig;
  rig.video.setMode(vgaGraphicsMode);
  rig.presenter.finish(rig.video);
  EXPECT_EQ(rig.log.calls, (Calls{"open", "close"}));
}

}  // namespace
}  // namespace pairplot
