#pragma once
// The PC's text screen on the terminal's own screen: each cell the program
// writes becomes its code page 437 glyph at the same row and column, the
// window scrolls as a scroll region so the bottom row never moves, and
// nothing wraps by itself. Produces the bytes; the presenter sends them.
//
// The program's rows need not be the terminal's: when the terminal was asked
// where its cursor stands only after the program had written (plainly) for a
// while, the program's cursor row is shown on the row the terminal reported,
// and its other rows the same distance away. While there is room on the
// terminal below that row, a scroll of the program's window moves the
// terminal's cursor down instead, as a line end there would; once the rows
// agree, the window scrolls as a region.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display_observer.hpp"

namespace pairplot {

class TerminalTextScreen {
 public:
  // The program's cursor shown on the terminal's row terminalRow. A
  // terminal cursor below the program's makes room before the first text, as
  // the console does for a cursor on the bottom row: the window scrolls up.
  // The terminal's rows above usedRows may hold the user's earlier work.
  TerminalTextScreen(int columns, int rows, CursorPosition cursor, int terminalRow, int usedRows);
  TerminalTextScreen(int columns, int rows, CursorPosition cursor)
      : TerminalTextScreen(columns, rows, cursor, cursor.row, cursor.row) {}

  void writeCell(CursorPosition where, TextCell cell);
  // Rows topRow..bottomRow (zero-based) move up one; the bottom one is blank.
  void scrollUp(int topRow, int bottomRow, std::uint8_t attribute);
  void cursorMoved(CursorPosition where) { wanted_ = where; }
  // Where the program's cursor stands (program rows).
  CursorPosition cursor() const { return wanted_; }
  // A display mode switch: blank screen in normal colours, cursor home.
  // What the screen held goes up into the terminal's history first, as a
  // terminal that keeps its history does for a clear, rather than being
  // erased.
  void cleared();
  // Something else moved the terminal's cursor.
  void forgetCursor() { at_.reset(); }

  // The bytes since the last call, with the visible cursor brought to where
  // the program put it.
  std::string takeOutput();
  // Gives the screen back: the full scroll region, automatic wrap, normal
  // colours, the cursor where the program left it, visible.
  std::string restoreBytes() const;
  // Brings the program's settings back after a stop.
  std::string resumeBytes() const;

 private:
  void prepare();
  void makeRoom();
  // The terminal's position of a program position.
  CursorPosition onTerminal(CursorPosition where) const;
  // Terminal rows topRow..bottomRow move up one.
  void scrollTerminalRows(int topRow, int bottomRow, std::uint8_t attribute);
  void moveTo(CursorPosition where);
  void useAttribute(std::uint8_t attribute);

  int columns_;
  int rows_;
  std::string out_;
  int rowOffset_ = 0;  // terminal row minus program row; above 0 only until room is made
  int usedRows_ = 0;   // the terminal's rows from the top that may hold text
  std::optional<CursorPosition> at_;  // the terminal's cursor, when known
  CursorPosition wanted_;             // where the program's cursor stands (program rows)
  std::optional<std::uint8_t> attribute_;
  std::optional<std::pair<int, int>> region_;  // terminal rows
  bool prepared_ = false;
};

// The terminal's colours for a PC text attribute; 7 is the terminal's normal
// colours (whatever the user chose), any other the nearest ANSI colours.
std::string attributeColours(std::uint8_t attribute);

}  // namespace pairplot
