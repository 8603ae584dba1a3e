#pragma once
// The console's text as a terminal shows any program's output: the characters
// of a line as they are written, at the terminal's cursor, and a line end
// where the program's cursor goes to the start of the next row or its window
// scrolls under it. Nothing else is sent: no cursor placement, no colours, no
// change of the terminal's modes, so there is nothing to undo and nothing to
// know about where the terminal's cursor stands. A change that cannot be
// shown this way (a write away from the cursor, colours, a symbol that may
// take two cells) is refused; the caller then takes the screen over.
#include <cstdint>
#include <string>

#include "platform/display_observer.hpp"

namespace pairplot {

class TerminalPlainLines {
 public:
  // The program's text grid, and where it was told its cursor stands.
  TerminalPlainLines(int columns, int rows, CursorPosition cursor);

  // Each takes the change and returns true, or refuses it and returns false,
  // leaving everything as it was.
  bool writeCell(CursorPosition where, TextCell cell);
  bool scrollUp(int topRow, int bottomRow, std::uint8_t attribute);
  bool cursorMoved(CursorPosition where);

  // The bytes since the last call.
  std::string takeOutput();
  // Whether those bytes end with a line end.
  bool lineEnded() const { return out_.ends_with("\r\n"); }
  // The program's position that the terminal's cursor stands for.
  CursorPosition cursor() const { return at_; }

 private:
  bool startsNextLine(CursorPosition where) const;
  void endLine();

  int columns_;
  int rows_;
  CursorPosition at_;
  bool written_ = false;  // a character or a line end has been sent
  std::string out_;
};

}  // namespace pairplot
