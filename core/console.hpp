#pragma once
// The console: the PC text screen at a text cursor that the program keeps
// itself. Characters go straight into text memory; a line end moves the cursor
// and writes nothing; the text window is every row but the bottom one.
#include <cstdint>

#include "core/text.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

struct TextScreen {
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t cursorColumn = 1;  // 1-based
  std::uint8_t cursorRow = 1;     // 1-based
  std::uint8_t attribute = 7;
  std::uint8_t startMode = 3;
  std::uint8_t currentMode = 3;
  std::uint16_t startCursorShape = 0x0607;
};

inline constexpr std::uint8_t normalAttribute = 7;  // light grey on black

class Console {
 public:
  explicit Console(VideoBios& video) : video_(&video) {}

  void openConsole();
  void printText(Text text);
  void endLine();
  void printLine(Text text);

  // A display mode switch happened: the screen is clear, the text cursor at
  // the top-left, the attribute normal, the grid that of the new mode.
  void displayModeSwitched(std::uint8_t mode);
  // The display went back to the start mode at the end of the run: the grid
  // is the start mode's, the text cursor and attribute stay as they were.
  void startModeRestored();
  // Puts the display's visible cursor at the text cursor.
  void showCursor();

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  VideoBios& video() { return *video_; }

 private:
  void takeGridFromDisplay();
  void scrollWindow();
  void advanceCursor();

  VideoBios* video_;
  TextScreen screen_;
};

}  // namespace pairplot
