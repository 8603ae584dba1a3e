#include "host/terminal/terminal_text_screen.hpp"

#include <algorithm>

#include "host/cp437.hpp"

namespace pairplot {

namespace {

constexpr std::uint8_t normalAttribute = 7;
// Index: one row down, scrolling the region when at its bottom margin.
constexpr std::string_view indexDown = "\033D";

std::string cursorTo(CursorPosition where) {
  return "\x1b[" + std::to_string(where.row + 1) + ";" + std::to_string(where.column + 1) + "H";
}

// PC colour order (blue first) to ANSI order (red first).
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string attributeColours(std::uint8_t attribute) {
  if (attribute == normalAttribute) return "\x1b[0m";
  const int foreground = attribute & 7;
  const int background = (attribute >> 4) & 7;
  const int foregroundBase = (attribute & 8) != 0 ? 90 : 30;
  return "\x1b[0;" + std::to_string(foregroundBase + ansiColour[foreground]) + ";" +
         std::to_string(40 + ansiColour[background]) + "m";
}

TerminalTextScreen::TerminalTextScreen(int columns, int rows, CursorPosition cursor,
                                       int terminalRow, int usedRows)
    : columns_(columns),
      rows_(rows),
      rowOffset_(terminalRow - cursor.row),
      usedRows_(std::clamp(usedRows, 0, rows)),
      wanted_(cursor) {}

void TerminalTextScreen::makeRoom() {
  // Only text needs the room: a screen cleared first never scrolls for it.
  for (; rowOffset_ > 0; --rowOffset_) scrollTerminalRows(0, rows_ - 2, normalAttribute);
}

CursorPosition TerminalTextScreen::onTerminal(CursorPosition where) const {
  return {std::max(where.row + rowOffset_, 0), where.column};
}

void TerminalTextScreen::prepare() {
  if (prepared_) return;
  // A character in the last column must not move the cursor to the next row.
  out_ += "\x1b[?7l";
  prepared_ = true;
}

void TerminalTextScreen::moveTo(CursorPosition where) {
  if (at_ != where) out_ += cursorTo(where);
  at_ = where;
}

void TerminalTextScreen::useAttribute(std::uint8_t attribute) {
  if (attribute_ != attribute) out_ += attributeColours(attribute);
  attribute_ = attribute;
}

void TerminalTextScreen::writeCell(CursorPosition where, TextCell cell) {
  if (where.row < 0 || where.row >= rows_ || where.column < 0 || where.column >= columns_) return;
  makeRoom();
  // A row above the top of the terminal's screen is not shown.
  if (where.row + rowOffset_ < 0) return;
  const CursorPosition at = onTerminal(where);
  prepare();
  moveTo(at);
  useAttribute(cell.attribute);
  out_ += glyphOf(cell.character);
  usedRows_ = std::max(usedRows_, at.row + 1);
  // Some terminals draw a few of the symbols two cells wide; after one of
  // them, and in the last column, the next cell is addressed afresh.
  const bool plain = cell.character >= 0x20 && cell.character < 0x7F;
  if (plain && at.column + 1 < columns_) {
    at_ = CursorPosition{at.row, at.column + 1};
  } else {
    at_.reset();
  }
}

void TerminalTextScreen::scrollUp(int topRow, int bottomRow, std::uint8_t attribute) {
  if (topRow < 0 || bottomRow >= rows_ || topRow > bottomRow) return;
  makeRoom();
  if (topRow + rowOffset_ < 0) {
    // The window reaches above the terminal's screen, so the terminal has a
    // row to spare below the cursor: the rows stay, the cursor moves down.
    ++rowOffset_;
    return;
  }
  scrollTerminalRows(topRow + rowOffset_, bottomRow + rowOffset_, attribute);
}

void TerminalTextScreen::scrollTerminalRows(int topRow, int bottomRow, std::uint8_t attribute) {
  if (topRow < 0 || bottomRow >= rows_ || topRow > bottomRow) return;
  prepare();
  const std::pair<int, int> region{topRow, bottomRow};
  if (region_ != region) {
    // Setting the region puts the cursor home.
    out_ += "\x1b[" + std::to_string(topRow + 1) + ";" + std::to_string(bottomRow + 1) + "r";
    region_ = region;
    at_ = CursorPosition{0, 0};
  }
  // The new blank row takes the current colours; index at the region's
  // bottom scrolls the region alone.
  useAttribute(attribute);
  moveTo({bottomRow, 0});
  out_ += indexDown;
}

void TerminalTextScreen::cleared() {
  prepare();
  out_ += "\x1b[0m";
  if (usedRows_ > 0) {
    // Index on the bottom row of the whole screen scrolls the top row into
    // the history, once for every row that may hold text.
    if (region_) out_ += "\x1b[r";
    region_.reset();
    out_ += cursorTo({rows_ - 1, 0});
    for (int row = 0; row < usedRows_; ++row) out_ += indexDown;
  }
  out_ += "\x1b[H\x1b[2J";
  usedRows_ = 0;
  rowOffset_ = 0;
  attribute_ = normalAttribute;
  at_ = CursorPosition{0, 0};
}

std::string TerminalTextScreen::takeOutput() {
  if (prepared_) moveTo(onTerminal(wanted_));
  std::string out;
  out.swap(out_);
  // Between two batches the terminal may have echoed keys typed in the
  // meantime: the next batch places the cursor afresh.
  at_.reset();
  return out;
}

std::string TerminalTextScreen::restoreBytes() const {
  std::string bytes = "\x1b[0m";
  if (region_) bytes += "\x1b[r";
  if (prepared_) bytes += cursorTo(onTerminal(wanted_)) + "\x1b[?7h";
  bytes += "\x1b[?25h";
  return bytes;
}

std::string TerminalTextScreen::resumeBytes() const {
  if (!prepared_) return {};
  std::string bytes = "\x1b[?7l";
  if (region_) {
    bytes += "\x1b[" + std::to_string(region_->first + 1) + ";" +
             std::to_string(region_->second + 1) + "r";
  }
  bytes += cursorTo(onTerminal(wanted_));
  if (attribute_) bytes += attributeColours(*attribute_);
  return bytes;
}

}  // namespace pairplot
