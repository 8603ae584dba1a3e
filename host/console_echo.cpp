#include "host/console_echo.hpp"

#include "host/cp437.hpp"

namespace pairplot {

void ConsoleEcho::completeLine() {
  if (lineOpen_) {
    line_ += '\n';
    std::fputs(line_.c_str(), stream_);
    std::fflush(stream_);
  }
  line_.clear();
  lineOpen_ = false;
}

void ConsoleEcho::modeSet(std::uint8_t /*mode*/) {
  if (!line_.empty()) completeLine();
  line_.clear();
  lineOpen_ = false;
  lineRow_ = 0;
}

void ConsoleEcho::cellWritten(CursorPosition where, TextCell cell) {
  if (where.row != lineRow_) {
    if (!line_.empty()) completeLine();
    lineRow_ = where.row;
  }
  line_ += glyphOf(cell.character);
  lineOpen_ = true;
}

void ConsoleEcho::scrolledUp(int /*topRow*/, int /*bottomRow*/, std::uint8_t /*attribute*/) {
  // The line on the last row of the window ended; the cursor stays on that row.
  lineOpen_ = true;
  completeLine();
  lineRow_ = -2;  // the next cursor move onto the row starts a fresh line
}

void ConsoleEcho::cursorMoved(CursorPosition where) {
  if (lineRow_ == -2) {
    lineRow_ = where.row;
    return;
  }
  if (where.row != lineRow_) {
    // Moving to a new row ends the line, even an empty one.
    if (lineRow_ >= 0) {
      lineOpen_ = true;
      completeLine();
    }
    lineRow_ = where.row;
  }
}

void ConsoleEcho::finish() {
  if (!line_.empty()) completeLine();
}

}  // namespace pairplot
