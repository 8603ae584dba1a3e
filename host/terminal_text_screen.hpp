#pragma once
// The PC's text screen on the terminal's own screen: each cell the program
// writes becomes its code page 437 glyph at the same row and column, the
// window scrolls as a scroll region so the bottom row never moves, and
// nothing wraps by itself. Produces the bytes; the presenter sends them.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display_observer.hpp"

namespace pairplot {

class TerminalTextScreen {
 public:
  TerminalTextScreen(int columns, int rows, CursorPosition cursor);

  void writeCell(CursorPosition where, TextCell cell);
  // Rows topRow..bottomRow (zero-based) move up one; the bottom one is blank.
  void scrollUp(int topRow, int bottomRow, std::uint8_t attribute);
  void cursorMoved(CursorPosition where) { wanted_ = where; }
  // A display mode switch: blank screen in normal colours, cursor home.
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
  void moveTo(CursorPosition where);
  void useAttribute(std::uint8_t attribute);

  int columns_;
  int rows_;
  std::string out_;
  std::optional<CursorPosition> at_;  // the terminal's cursor, when known
  CursorPosition wanted_;             // where the program's cursor stands
  std::optional<std::uint8_t> attribute_;
  std::optional<std::pair<int, int>> region_;
  bool prepared_ = false;
};

// The terminal's colours for a PC text attribute; 7 is the terminal's normal
// colours (whatever the user chose), any other the nearest ANSI colours.
std::string attributeColours(std::uint8_t attribute);

}  // namespace pairplot
