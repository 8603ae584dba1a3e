#include "app/standard_input_notice.hpp"

#include <string>

namespace pairplot {

namespace {

// A line that stands in place is written again at most this often.
constexpr std::chrono::milliseconds rewriteEvery{250};

std::string amountOf(std::uint64_t bytes) {
  constexpr std::uint64_t thousand = 1000;
  if (bytes == 1) return "1 byte";
  if (bytes < 100 * thousand) return std::to_string(bytes) + " bytes";
  if (bytes < 100 * thousand * thousand) return std::to_string(bytes / thousand) + " kB";
  return std::to_string(bytes / (thousand * thousand)) + " MB";
}

}  // namespace

std::string standardInputLine(std::uint64_t given, std::string_view endKeys) {
  std::string line = "pairplot: reading standard input, " + amountOf(given) + " so far";
  if (!endKeys.empty()) line += "; " + std::string(endKeys) + " ends the data";
  return line;
}

StandardInputNotice::StandardInputNotice(std::unique_ptr<ErrorStreamTerminal> terminal,
                                         bool keyboard, Clock clock)
    : keyboard_(keyboard), clock_(std::move(clock)) {
  if (terminal) {
    line_.emplace(std::move(terminal),
                  keyboard ? StandingLine::Place::aboveTyping : StandingLine::Place::inPlace);
  }
}

void StandardInputNotice::start() {
  if (!started_) started_ = clock_();
}

void StandardInputNotice::waiting(std::uint64_t given) {
  start();
  if (!line_ || ended_) return;
  const auto now = clock_();
  if (now - *started_ < standardInputLineAfter) return;
  const std::string text = standardInputLine(given, keyboard_ ? endOfDataKeys() : "");
  if (line_->standing() && (text == shownText_ || now - lastShown_ < rewriteEvery)) return;
  line_->show(text);
  shownText_ = text;
  lastShown_ = now;
}

void StandardInputNotice::came(std::span<const std::uint8_t> bytes) {
  start();
  if (!line_ || ended_) return;
  if (bytes.empty()) {
    takeAway();
    return;
  }
  if (keyboard_) line_->typed(bytes);
}

// Each of the console's line ends is one on the terminal too, below the
// typing: the console's cursor goes a row down, or, on its last row, the
// rows scroll up under it.
void StandardInputNotice::scrolledUp(int /*topRow*/, int /*bottomRow*/,
                                     std::uint8_t /*attribute*/) {
  if (line_ && keyboard_) line_->movedDown(1);
}

void StandardInputNotice::cursorMoved(CursorPosition where) {
  if (line_ && keyboard_ && consoleRow_ && where.row > *consoleRow_) {
    line_->movedDown(where.row - *consoleRow_);
  }
  consoleRow_ = where.row;
}

void StandardInputNotice::modeSet(std::uint8_t /*mode*/) { takeAway(); }

void StandardInputNotice::takeAway() {
  ended_ = true;
  if (line_) line_->takeAway();
}

}  // namespace pairplot
