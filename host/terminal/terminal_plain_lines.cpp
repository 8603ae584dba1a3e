#include "host/terminal/terminal_plain_lines.hpp"

namespace pairplot {

namespace {

constexpr std::uint8_t normalAttribute = 7;

// Printable ASCII is one cell wide on every terminal; some draw a few of the
// other symbols two cells wide, which only a placed cursor can make up for.
bool plainCharacter(std::uint8_t character) { return character >= 0x20 && character < 0x7F; }

}  // namespace

TerminalPlainLines::TerminalPlainLines(int columns, int rows, CursorPosition cursor)
    : columns_(columns), rows_(rows), at_(cursor) {}

bool TerminalPlainLines::startsNextLine(CursorPosition where) const {
  // The window is every row but the bottom one.
  return where.column == 0 && where.row == at_.row + 1 && where.row <= rows_ - 2;
}

void TerminalPlainLines::endLine() {
  // The carriage return too, so the line starts in the first column whatever
  // the terminal's output settings.
  out_ += "\r\n";
  written_ = true;
}

bool TerminalPlainLines::writeCell(CursorPosition where, TextCell cell) {
  if (cell.attribute != normalAttribute || !plainCharacter(cell.character)) return false;
  if (where == at_ && at_.column < columns_) {
    // The next character of the line.
  } else if (startsNextLine(where)) {
    // A text that went on past the end of the row.
    endLine();
    at_ = where;
  } else {
    return false;
  }
  out_ += static_cast<char>(cell.character);
  ++at_.column;
  written_ = true;
  return true;
}

bool TerminalPlainLines::scrollUp(int topRow, int bottomRow, std::uint8_t attribute) {
  if (topRow != 0 || bottomRow != rows_ - 2 || attribute != normalAttribute) return false;
  if (at_.row == rows_ - 1 && !written_) {
    // The console makes room for a cursor it found on the bottom row. The
    // terminal's own cursor has room wherever it stands: its first line end
    // scrolls the screen if it must.
    at_ = {rows_ - 2, 0};
    return true;
  }
  // A line end on the window's last row; the terminal scrolls by itself when
  // its cursor is on its own last row.
  if (at_.row != rows_ - 2) return false;
  endLine();
  at_ = {rows_ - 2, 0};
  return true;
}

bool TerminalPlainLines::cursorMoved(CursorPosition where) {
  if (where == at_) return true;
  if (!startsNextLine(where)) return false;
  endLine();
  at_ = where;
  return true;
}

std::string TerminalPlainLines::takeOutput() {
  std::string out;
  out.swap(out_);
  return out;
}

}  // namespace pairplot
