#pragma once
// Standard error when it is a terminal (or the console): where a line may
// stand while the program waits, and be taken away again. Each host's room
// gives it (host/posix/error_stream.cpp, host/windows/error_stream.cpp).
#include <memory>
#include <string_view>

namespace pairplot {

class ErrorStreamTerminal {
 public:
  virtual ~ErrorStreamTerminal() = default;
  // Standard error as a terminal, which takes the control sequences of a
  // VT100 (cursor moves, erasing); null when it is no terminal (a pipe, a
  // file, closed).
  static std::unique_ptr<ErrorStreamTerminal> open();
  // Writes every byte it can; a terminal that refuses them is let be.
  virtual void write(std::string_view bytes) = 0;
  // The terminal's width and height in cells, 0 when it does not say.
  virtual int columns() const = 0;
  virtual int rows() const = 0;
};

}  // namespace pairplot
