#include "host/terminal/standing_line.hpp"

#include <algorithm>
#include <string>

namespace pairplot {

namespace {

constexpr std::string_view eraseToEnd = "\x1b[K";
constexpr std::string_view saveCursor =
    "\x1b"
    "7";
constexpr std::string_view restoreCursor =
    "\x1b"
    "8";
constexpr std::string_view deleteRow = "\x1b[M";
constexpr std::string_view rowUp = "\x1b[A";

std::string rowsUp(int rows) { return "\x1b[" + std::to_string(rows) + "A"; }

// A tab stop every 8 columns, as terminals set them.
constexpr int tabWidth = 8;

}  // namespace

StandingLine::StandingLine(std::unique_ptr<ErrorStreamTerminal> terminal, Place place)
    : terminal_(std::move(terminal)), place_(place) {}

StandingLine::~StandingLine() { takeAway(); }

std::string StandingLine::fitted(std::string_view text) const {
  // One cell short of the width, so that the line never wraps.
  const int columns = terminal_->columns();
  if (columns > 1 && text.size() >= static_cast<std::size_t>(columns)) {
    text = text.substr(0, static_cast<std::size_t>(columns - 1));
  }
  return std::string(text);
}

void StandingLine::show(std::string_view text) {
  if (place_ == Place::inPlace) {
    terminal_->write("\r" + fitted(text) + std::string(eraseToEnd));
    standing_ = true;
    return;
  }
  if (standing_ && pushedOffTheTop()) standing_ = false;
  if (standing_) {
    // Written over where it stands, the cursor left where the typing is.
    terminal_->write(std::string(saveCursor) + rowsUp(rowsTyped_ + 1) + "\r" + fitted(text) +
                     std::string(eraseToEnd) + std::string(restoreCursor));
    return;
  }
  terminal_->write("\r" + fitted(text) + std::string(eraseToEnd) + "\r\n");
  standing_ = true;
  rowsTyped_ = 0;
  echoColumn_ = 0;
}

void StandingLine::countEcho(std::uint8_t byte, int columns) {
  if (byte == '\n') {
    ++rowsTyped_;
    echoColumn_ = 0;
    return;
  }
  if (byte == '\r') {
    echoColumn_ = 0;
    return;
  }
  // The bytes after the first of a UTF-8 character take no cell.
  if ((byte & 0xC0) == 0x80) return;
  if (byte == '\t') {
    // A tab goes to the next stop, and no further than the last column.
    int stop = (echoColumn_ / tabWidth + 1) * tabWidth;
    if (columns > 0) stop = std::min(stop, columns - 1);
    echoColumn_ = std::max(echoColumn_, stop);
    return;
  }
  int width = 1;
  if (byte < 0x20 || byte == 0x7F) {
    width = 2;  // echoed as ^X
  }
  for (int cell = 0; cell < width; ++cell) {
    // A character after the last column starts the next row.
    if (columns > 0 && echoColumn_ >= columns) {
      ++rowsTyped_;
      echoColumn_ = 0;
    }
    ++echoColumn_;
  }
}

void StandingLine::typed(std::span<const std::uint8_t> bytes) {
  if (!standing_ || place_ != Place::aboveTyping) return;
  const int columns = terminal_->columns();
  for (const std::uint8_t byte : bytes) countEcho(byte, columns);
}

// A line the typing has pushed off the top of the screen is gone already:
// a line shown anew stands below the typing.
bool StandingLine::pushedOffTheTop() const {
  const int rows = terminal_->rows();
  return rows > 0 && rowsTyped_ + 1 >= rows;
}

void StandingLine::movedDown(int rows) {
  if (!standing_ || place_ != Place::aboveTyping) return;
  rowsTyped_ += rows;
  echoColumn_ = 0;
}

void StandingLine::takeAway() {
  if (!standing_) return;
  standing_ = false;
  if (place_ == Place::inPlace) {
    terminal_->write("\r" + std::string(eraseToEnd));
    return;
  }
  if (pushedOffTheTop()) return;
  terminal_->write(std::string(saveCursor) + rowsUp(rowsTyped_ + 1) + std::string(deleteRow) +
                   std::string(restoreCursor) + std::string(rowUp));
}

}  // namespace pairplot
