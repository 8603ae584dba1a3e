/*
 * Writes text cell by cell at a cursor held in screen_, which counts from 1 while the display
 * calls count from 0. openConsole comes first, since it takes the grid, cursor and start mode from
 * the display. Printing then wraps and scrolls through advanceCursor, and the visible cursor is
 * moved once, after the whole text.
 */
#include "core/console.hpp"

#include <algorithm>

namespace pairplot {

namespace {
// A bare cast would turn 300 into 44; clamping gives 255, and 0 becomes 1.
std::uint8_t clampToByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 1, 255)); }
}  // namespace

void Console::takeGridFromDisplay() {
  screen_.columns = clampToByte(video_->columns());
  screen_.rows = clampToByte(video_->rows());
}

void Console::openConsole() {
  screen_.startMode = video_->currentMode();
  screen_.currentMode = screen_.startMode;
  takeGridFromDisplay();
  const CursorPosition cursor = video_->cursor();
  screen_.cursorRow = clampToByte(cursor.row + 1);
  screen_.cursorColumn = clampToByte(cursor.column + 1);
  screen_.startCursorShape = video_->cursorShape();
  screen_.attribute = normalAttribute;
  // A cursor found on the bottom row, 25 of 25, lies outside the window: this scrolls and leaves
  // it at row 24, column 1.
  if (screen_.cursorRow >= screen_.rows) endLine();
}

void Console::showCursor() { video_->setCursor({screen_.cursorRow - 1, screen_.cursorColumn - 1}); }

void Console::scrollWindow() {
  // Rows 1 to rows - 1 are the window; the bottom row never moves.
  video_->scrollUp(0, screen_.rows - 2, screen_.attribute);
  screen_.cursorRow = static_cast<std::uint8_t>(screen_.rows - 1);
}

void Console::advanceCursor() {
  ++screen_.cursorColumn;
  // The wrap comes right after the last column is written, so printLine with a full-width text
  // from column 1 also leaves an empty row.
  if (screen_.cursorColumn > screen_.columns) {
    screen_.cursorColumn = 1;
    ++screen_.cursorRow;
    if (screen_.cursorRow >= screen_.rows) scrollWindow();
  }
}

void Console::printText(Text text) {
  const std::size_t length = text.size();
  // A text that would cross the right edge but fits a row moves down whole: 10 characters at
  // column 75 of 80 would end at 84. Longer texts start in place and wrap.
  if (screen_.cursorColumn + length - 1 > screen_.columns && length <= screen_.columns) {
    endLine();
  }
  for (const char byte : text) {
    video_->writeCell({screen_.cursorRow - 1, screen_.cursorColumn - 1},
                      TextCell{static_cast<std::uint8_t>(byte), screen_.attribute});
    advanceCursor();
  }
  showCursor();
}

void Console::endLine() {
  screen_.cursorColumn = 1;
  ++screen_.cursorRow;
  if (screen_.cursorRow >= screen_.rows) scrollWindow();
  showCursor();
}

void Console::printLine(Text text) {
  printText(text);
  endLine();
}

void Console::displayModeSwitched(std::uint8_t mode) {
  screen_.currentMode = mode;
  takeGridFromDisplay();
  screen_.attribute = normalAttribute;
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

void Console::startModeRestored() {
  screen_.currentMode = screen_.startMode;
  takeGridFromDisplay();
}

}  // namespace pairplot
