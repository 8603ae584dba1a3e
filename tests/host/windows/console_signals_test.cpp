// The console's control handler runs on a thread of its own, and holds the
// console's gate while it gives the console back: what it sends must not
// be rewritten meanwhile, and the signals it reaches must not go meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "host/terminal/terminal_signals.hpp"
#include "host/windows/console_output.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;

// Whether work, started on the program's thread while a handler holds the
// gate, waits for the handler to let it go: not done a while after it
// started, done once the gate is free.
::testing::AssertionResult waitsForTheHandler(const std::function<void()>& work) {
  std::unique_lock handler(consoleOutputGate().lock);
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::thread program([&] {
    started = true;
    work();
    done = true;
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(300ms);
  const bool doneWhileHeld = done;
  handler.unlock();
  program.join();
  if (doneWhileHeld) return ::testing::AssertionFailure() << "done while the handler held the gate";
  if (!done) return ::testing::AssertionFailure() << "never done";
  return ::testing::AssertionSuccess();
}

TEST(WindowsConsoleSignals, TheBytesAHandlerSendsAreNotRewrittenWhileItSendsThem) {
  TerminalSignals signals(TerminalHandle{}, TerminalSettings{});
  EXPECT_TRUE(waitsForTheHandler([&] { signals.prepareRestore("\x1b[?1049l"); }));
  EXPECT_TRUE(waitsForTheHandler([&] { signals.prepareResume("\x1b[?1049h", nullptr); }));
}

TEST(WindowsConsoleSignals, TheyEndOnlyOnceAHandlerThatReachedThemIsDone) {
  auto signals = std::make_unique<TerminalSignals>(TerminalHandle{}, TerminalSettings{});
  EXPECT_TRUE(waitsForTheHandler([&] { signals.reset(); }));
}

}  // namespace
}  // namespace pairplot
