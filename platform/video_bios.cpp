/*
 * Holds the display state and, on each change, updates its own copy before calling the observers
 * in the order they were added. setMode picks the grid size by which writeCell, cell and scrollUp
 * index the cells, row after row. In graphics mode writes and scrolls change nothing and notify
 * nobody.
 */
#include "platform/video_bios.hpp"

#include <algorithm>

namespace pairplot {

VideoBios::VideoBios(const DisplayStart& start)
    : start_(start),
      mode_(start.mode),
      columns_(start.columns),
      rows_(start.rows),
      cursor_(start.cursor),
      cursorShape_(start.cursorShape),
      cells_(static_cast<std::size_t>(start.columns * start.rows)) {}

void VideoBios::setMode(std::uint8_t mode) {
  mode_ = mode;
  if (mode == vgaGraphicsMode) {
    columns_ = 80;  // the 8 x 16 character grid of mode 12h
    rows_ = 30;
    vga_.clear();
  } else {
    columns_ = start_.columns;
    rows_ = start_.rows;
  }
  // Needs the new grid size set above, and precedes the callbacks so that an observer reading
  // cells back finds the blank grid.
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{});
  cursor_ = {};
  for (DisplayObserver* o : observers_) o->modeSet(mode);
  for (DisplayObserver* o : observers_) o->cursorMoved(cursor_);
}

void VideoBios::setCursor(CursorPosition where) {
  cursor_ = where;
  for (DisplayObserver* o : observers_) o->cursorMoved(where);
}

void VideoBios::setCursorShape(std::uint16_t shape) {
  cursorShape_ = shape;
  for (DisplayObserver* o : observers_) o->cursorShapeSet(shape);
}

void VideoBios::writeCell(CursorPosition where, TextCell cell) {
  if (!isTextMode() || !inGrid(where)) return;
  cells_[cellIndex(where)] = cell;
  for (DisplayObserver* o : observers_) o->cellWritten(where, cell);
}

TextCell VideoBios::cell(CursorPosition where) const {
  // Reads work in graphics mode too, giving blank cells.
  if (!inGrid(where)) return TextCell{};
  return cells_[cellIndex(where)];
}

void VideoBios::scrollUp(int topRow, int bottomRow, std::uint8_t blankAttribute) {
  topRow = std::max(topRow, 0);
  bottomRow = std::min(bottomRow, rows_ - 1);
  if (!isTextMode() || topRow > bottomRow) return;
  const auto rowStart = [&](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(row * columns_);
  };
  // For rows 0 to 24, rows 1 to 24 land on 0 to 23. The ranges overlap, which std::copy allows
  // because the destination starts before the source. A one-row range copies nothing and is just
  // blanked.
  std::copy(rowStart(topRow + 1), rowStart(bottomRow + 1), rowStart(topRow));
  std::fill(rowStart(bottomRow), rowStart(bottomRow + 1), TextCell{' ', blankAttribute});
  for (DisplayObserver* o : observers_) o->scrolledUp(topRow, bottomRow, blankAttribute);
}

void VideoBios::announceKeyWait() {
  for (DisplayObserver* o : observers_) o->keyAwaited(mode_, vga_);
}

void VideoBios::announceBusy() {
  for (DisplayObserver* o : observers_) o->busy(mode_, vga_);
}

}  // namespace pairplot
