#pragma once
// How the stand-in PC tells whoever shows it (a presenter, the snapshot writer)
// that its display changed. Every notification has a do-nothing default so an
// observer only implements what it shows.
#include <cstdint>

namespace pairplot {

class Vga;

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const TextCell&) const = default;
};

// Zero-based, as the video BIOS counts.
struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class DisplayObserver {
 public:
  virtual ~DisplayObserver() = default;
  // A display mode was set: the screen (text cells or pixels) is blank.
  virtual void modeSet(std::uint8_t /*mode*/) {}
  virtual void cellWritten(CursorPosition /*where*/, TextCell /*cell*/) {}
  // Rows top..bottom (zero-based, inclusive) moved up one; bottom is now blank.
  virtual void scrolledUp(int /*topRow*/, int /*bottomRow*/, std::uint8_t /*attribute*/) {}
  virtual void cursorMoved(CursorPosition /*where*/) {}
  virtual void cursorShapeSet(std::uint16_t /*shape*/) {}
  // The program is about to wait for a key with this picture on the screen.
  virtual void keyAwaited(std::uint8_t /*mode*/, const Vga& /*vga*/) {}
  // The program is busy (reading its file); a chance to refresh the picture.
  virtual void busy(std::uint8_t /*mode*/, const Vga& /*vga*/) {}
};

}  // namespace pairplot
