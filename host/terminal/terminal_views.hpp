#pragma once
// The graphics screen drawn on the terminal itself, in one of four ways: the
// kitty graphics protocol, sixel, iTerm2's inline images, or text symbols
// (braille, half blocks or ASCII) for any other terminal. The terminal presenter switches to the
// alternate screen and hides the cursor; a view only draws into it, at the top-left, the picture as
// large as fits.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/graphics_view.hpp"
#include "host/terminal/terminal_abilities.hpp"
#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_picture.hpp"

namespace pairplot {

// Where a terminal view draws; the presenter keeps it up to date on resizes.
struct TerminalCanvas {
  TerminalDevice* device = nullptr;
  bool passthrough = false;  // tmux sits between: pictures go through it
  int columns = 80;
  int rows = 25;
  PixelSize cell = assumedCellPixels;

  // Control of the picture itself, for the terminal that shows it.
  void sendPicture(std::string_view bytes) const;
  // Cursor moves and text, for the screen the program writes to.
  void sendText(std::string_view bytes) const;
  // The pixels a picture may cover: all columns and every row but the last,
  // since a picture that reaches the last row scrolls the screen.
  int pictureWidth() const { return columns * cell.width; }
  int pictureHeight() const { return (rows - 1) * cell.height; }
  // The picture as large as fits there.
  PictureSize pictureSize() const { return fittedSize(pictureWidth(), pictureHeight()); }
};

// How a kitty picture is placed: at the cursor, kept by kitty apart from the
// text; or by placeholder cells, text that kitty shows the picture in.
enum class KittyPlacement { atCursor, byCells };
std::unique_ptr<GraphicsView> makeKittyView(const TerminalCanvas& canvas,
                                            KittyPlacement placement = KittyPlacement::atCursor);
std::unique_ptr<GraphicsView> makeSixelView(const TerminalCanvas& canvas);
std::unique_ptr<GraphicsView> makeIterm2View(const TerminalCanvas& canvas);
std::unique_ptr<GraphicsView> makeSymbolView(const TerminalCanvas& canvas, TextDrawing drawing);

// The text rendering as rows of UTF-8 text for a screen of columns x rows
// cells, each cell 2 x 4 dots (braille) or 1 x 2 (half blocks, ASCII); the
// picture is reduced to the dots so that a dot is lit when any pixel under
// it is, and no line or circle vanishes.
std::vector<std::string> symbolRows(const Vga& vga, int columns, int rows, TextDrawing drawing);

// The kitty image id of the picture: one of our own, unlikely to meet another
// program's.
inline constexpr unsigned kittyPictureId = 0x50504C54;

// The kitty graphics commands that show a PNG at the cursor as image id,
// replacing an earlier one with the same id.
std::vector<std::string> kittyCommands(std::string_view pngBase64, unsigned imageId);
// The same for a picture placed by placeholder cells, columns x rows of them.
std::vector<std::string> kittyCellCommands(std::string_view pngBase64, unsigned imageId,
                                           int columns, int rows);
std::string kittyDeleteCommand(unsigned imageId);

// The image id of a picture placed by cells: the cells name it by their
// colour, a 256-colour index (1 to 255).
inline constexpr unsigned kittyCellPictureId = 0x50;
// The placeholder cells that show the image: columns x rows of them from the
// top-left of the screen, each naming its row and column, the colour put
// back after each row. Neither may exceed kittyPlaceholderLimit().
std::string kittyPlaceholderCells(unsigned imageId, int columns, int rows);
int kittyPlaceholderLimit();

}  // namespace pairplot
