#pragma once
// The line that says, when reading standard input takes long, that the
// program is reading it and how much has come, and, where standard input is
// the keyboard, which keys end the data. It appears once the reading has
// gone on for about a second with the data not ended, only where standard
// error is a terminal, and it is gone before anything else can be shown: as
// the data end (it never comes back after), or as the display changes mode.
// At the keyboard it stands above the typing, and is written again (with
// what has come) only while the program waits with every line typed read,
// so that the rows below it are all known: the lines typed, and the
// console's lines, which it watches on the PC's display.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/files/standard_input.hpp"
#include "host/terminal/error_stream.hpp"
#include "host/terminal/standing_line.hpp"
#include "platform/display_observer.hpp"

namespace pairplot {

// How long the reading goes on before the line appears.
inline constexpr std::chrono::milliseconds standardInputLineAfter{1000};

// The line's words for `given` bytes so far; `endKeys` (the keyboard's
// end-of-data keys), when not empty, says how to end the data.
std::string standardInputLine(std::uint64_t given, std::string_view endKeys);

class StandardInputNotice : public StandardInputWatcher, public DisplayObserver {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `keyboard`: standard input is the keyboard, whose typing the terminal
  // echoes. A null terminal shows nothing.
  StandardInputNotice(std::unique_ptr<ErrorStreamTerminal> terminal, bool keyboard,
                      Clock clock = std::chrono::steady_clock::now);

  void waiting(std::uint64_t given) override;
  void came(std::span<const std::uint8_t> bytes) override;
  void scrolledUp(int topRow, int bottomRow, std::uint8_t attribute) override;
  void cursorMoved(CursorPosition where) override;
  void modeSet(std::uint8_t mode) override;
  // The line goes now, and for good.
  void takeAway();

 private:
  void start();

  std::optional<StandingLine> line_;
  bool keyboard_;
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> started_;
  std::chrono::steady_clock::time_point lastShown_{};
  std::string shownText_;
  bool ended_ = false;
  std::optional<int> consoleRow_;  // where the console's cursor last stood
};

}  // namespace pairplot
