#pragma once
// What the terminal gets when a signal interrupts the run: on every signal
// that ends the process (Ctrl-C, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, ...) and
// on a crash, its settings and screen back before the
// process goes; on Ctrl-Z the same before it stops, and the program's own
// screen again when it continues; a resize is noted for the main loop.
// Handlers may only write and set terminal attributes, so everything they
// send is prepared in advance.
//
// On Windows (windows/console_signals.cpp) the console's own events take the
// signals' place: Ctrl-C, Ctrl-Break, closing the console window, logging
// off and shutting down give the console back before the process ends with
// the status Windows gives them; there is no stop, and a resize is seen as a
// change of the console window's size.
#include <array>
#include <atomic>
#include <csignal>
#include <string_view>

#include "host/terminal/terminal_handle.hpp"

namespace pairplot {

class TerminalSignals {
 public:
  TerminalSignals(TerminalHandle fd, const TerminalSettings& original);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes that give the screen back as it was found.
  void prepareRestore(std::string_view bytes);
  // The bytes that bring the program's screen back after a stop, and the
  // input settings it had then (null: those found at start).
  void prepareResume(std::string_view bytes, const TerminalSettings* settings);

  // A resize, or a continue after a stop, since the last call.
  bool takeResized();
  bool takeResumed() { return resumed_.exchange(false); }

  // Called from the handlers.
  void restoreNow();
  void resumeNow();
  void noteResize() { resized_ = true; }

 private:
  // Two buffers each, so a handler never reads one that is being rewritten.
  struct Prepared {
    std::array<char, 1024> bytes{};
    std::size_t length = 0;
  };
  static void fill(std::array<Prepared, 2>& slots, std::atomic<int>& current,
                   std::string_view bytes);

  TerminalHandle fd_;
  TerminalSettings original_;
  std::array<Prepared, 2> restore_{};
  std::atomic<int> restoreSlot_{0};
  std::array<Prepared, 2> resume_{};
  std::atomic<int> resumeSlot_{0};
  std::array<TerminalSettings, 2> resumeSettings_{};
  std::atomic<bool> resumeRaw_{false};
  std::atomic<bool> resized_{false};
  std::atomic<bool> resumed_{false};
#ifdef _WIN32
  int windowSize_ = 0;  // the console window's size last seen, columns and rows packed
#endif
};

}  // namespace pairplot
