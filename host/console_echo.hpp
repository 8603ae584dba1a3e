#pragma once
// Copies every line the console writes to a stream as plain text (UTF-8), so a
// script running without a screen still sees the program's messages. A line
// is complete when the cursor leaves its row or the window scrolls; what is
// left at the end of the run (the standard error report has no line end) is
// completed by finish().
#include <cstdio>
#include <string>

#include "platform/display_observer.hpp"

namespace pairplot {

class ConsoleEcho : public DisplayObserver {
 public:
  explicit ConsoleEcho(std::FILE* stream) : stream_(stream) {}

  void modeSet(std::uint8_t mode) override;
  void cellWritten(CursorPosition where, TextCell cell) override;
  void scrolledUp(int topRow, int bottomRow, std::uint8_t attribute) override;
  void cursorMoved(CursorPosition where) override;

  void finish();

 private:
  void completeLine();

  std::FILE* stream_;
  std::string line_;
  bool lineOpen_ = false;  // something was written, or the cursor arrived on lineRow_
  int lineRow_ = -1;
};

}  // namespace pairplot
