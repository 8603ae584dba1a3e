#pragma once
// The PC's video BIOS and the text memory of its current text mode: the
// display mode, the cursor and its shape, the character and attribute cells,
// scrolling, and the two services that classify the display adapter. It keeps
// the state real hardware would keep and tells its observers what changed.
#include <cstdint>
#include <vector>

#include "platform/display_observer.hpp"
#include "platform/vga.hpp"

namespace pairplot {

inline constexpr std::uint8_t vgaGraphicsMode = 0x12;

// What the display-combination and EGA-information services answer.
struct AdapterReport {
  std::uint8_t activeDisplayCode = 8;  // 8: VGA with an analogue colour display
  std::uint8_t egaMemoryCode = 3;      // 256 KiB
  std::uint8_t egaMonitorType = 0;     // colour
  std::uint8_t egaSwitchSetting = 9;
};

// The display as the host presents it when the program starts.
struct DisplayStart {
  std::uint8_t mode = 3;
  int columns = 80;
  int rows = 25;
  CursorPosition cursor{};
  std::uint16_t cursorShape = 0x0607;
  AdapterReport adapter{};
};

class VideoBios {
 public:
  explicit VideoBios(const DisplayStart& start);

  void addObserver(DisplayObserver& observer) { observers_.push_back(&observer); }

  std::uint8_t currentMode() const { return mode_; }
  // Sets a display mode: the screen is cleared (cells blank in attribute 7, or
  // every pixel 0 with the standard palette), the cursor goes to the top-left.
  void setMode(std::uint8_t mode);

  // Size of the current mode's text grid.
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  CursorPosition cursor() const { return cursor_; }
  void setCursor(CursorPosition where);
  std::uint16_t cursorShape() const { return cursorShape_; }
  void setCursorShape(std::uint16_t shape);

  // Text memory of the current text mode. Out-of-grid positions are ignored.
  void writeCell(CursorPosition where, TextCell cell);
  TextCell cell(CursorPosition where) const;
  // Rows top..bottom (zero-based) move up by one; the bottom row is blanked.
  void scrollUp(int topRow, int bottomRow, std::uint8_t blankAttribute);

  const AdapterReport& adapter() const { return start_.adapter; }
  std::uint8_t startMode() const { return start_.mode; }

  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }

  // Hooks the platform uses to let observers show the display.
  void announceKeyWait();
  void announceBusy();

 private:
  bool isTextMode() const { return mode_ != vgaGraphicsMode; }
  std::size_t cellIndex(CursorPosition where) const {
    return static_cast<std::size_t>(where.row * columns_ + where.column);
  }
  bool inGrid(CursorPosition where) const {
    return where.row >= 0 && where.row < rows_ && where.column >= 0 && where.column < columns_;
  }

  DisplayStart start_;
  std::uint8_t mode_;
  int columns_;
  int rows_;
  CursorPosition cursor_;
  std::uint16_t cursorShape_;
  std::vector<TextCell> cells_;
  Vga vga_;
  std::vector<DisplayObserver*> observers_;
};

}  // namespace pairplot
