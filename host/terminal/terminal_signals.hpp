#pragma once
// What the terminal gets when the run is cut short from outside: on every
// way the host has of ending a process from outside (Ctrl-C among them) and
// on a crash, its settings and screen back before the process goes; where
// the host stops and continues programs, the same before a stop and the
// program's own screen again when it continues; a resize is noted for the
// main loop. Handlers may only write and set terminal attributes, so
// everything they send is prepared in advance.
//
// Each host's room gives the handlers and says what they are
// (host/posix/terminal_signals.cpp: the signals; host/windows/
// console_signals.cpp: the console's control events, on a thread of their
// own), with what its signals keep beyond what every host's keep in its
// room/terminal_state.hpp.
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "room/terminal_state.hpp"

namespace pairplot {

class TerminalSignals {
 public:
  TerminalSignals(TerminalHandle handle, const TerminalSettings& original);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes that give the screen back as it was found.
  void prepareRestore(std::string_view bytes);
  // The bytes that bring the program's screen back after a stop, and the
  // input settings it had then (null: those found at start). A handler
  // sends what one call prepared, the bytes with their settings, never a
  // mixture of two.
  void prepareResume(std::string_view bytes, const TerminalSettings* settings);

  // A resize, or a continue after a stop, since the last call.
  bool takeResized();
  bool takeResumed() { return resumed_.exchange(false); }

  // Called from the handlers.
  void restoreNow();
  void resumeNow();
  void noteResize() { resized_ = true; }

 private:
  // What a handler sends: the bytes and, before them, the input settings
  // when there are any.
  struct Prepared {
    std::array<char, 1024> bytes{};
    std::size_t length = 0;
    bool setsInput = false;
    TerminalSettings input{};
  };
  // Two of each, so a handler never reads one that is being rewritten: the
  // program writes the one not published, then publishes it whole.
  struct PreparedPair {
    std::array<Prepared, 2> slots{};
    std::atomic<int> published{0};
    const Prepared& current() const { return slots[static_cast<std::size_t>(published.load())]; }
  };
  static void fill(PreparedPair& pair, std::string_view bytes, const TerminalSettings* input);
  // Held while the program rewrites what a handler sends: it keeps out a
  // handler that runs on a thread of its own, where the host has such.
  static std::unique_lock<std::mutex> holdHandlersOff();

  TerminalHandle handle_;
  TerminalSettings original_;
  PreparedPair restore_{};
  PreparedPair resume_{};
  std::atomic<bool> resized_{false};
  std::atomic<bool> resumed_{false};
  // What this host's signals keep of their own (nothing, on some hosts).
  [[no_unique_address]] [[maybe_unused]] TerminalSignalsState host_{};
};

}  // namespace pairplot
