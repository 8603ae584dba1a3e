/*
 * Draws the graphics screen as characters from the set the view was made with. The set fixes how
 * many dots a cell holds, the picture is fitted to that many dots across the terminal, and the lit
 * dots of each cell form a mask that picks its character. One function sets the mask's bits and
 * another reads them, so the two must change together. The view places each row with a cursor move
 * and sends the screen in one write.
 */
#include <algorithm>
#include <array>

#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

// Dot bits of a braille cell by (row, column) of the dot, as Unicode orders them.
constexpr unsigned brailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Holds only for U+0800 to U+FFFF, the three-byte range: 0x2588 becomes E2 96 88.
void appendUtf8(std::string& out, unsigned codePoint) {
  out += static_cast<char>(0xE0 | (codePoint >> 12));
  out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

// The dots of one cell: 2 x 4 for braille, the upper and lower half else.
struct CellShape {
  int columns;
  int rows;
};

CellShape cellShape(TextDrawing drawing) {
  return drawing == TextDrawing::braille ? CellShape{2, 4} : CellShape{1, 2};
}

// The character of a cell from its lit dots: bit (row * 2 + column) for
// braille as Unicode numbers them, bit 0 the upper and bit 1 the lower half
// otherwise.
void appendCell(std::string& line, TextDrawing drawing, unsigned bits) {
  if (bits == 0) {
    line += ' ';
    return;
  }
  switch (drawing) {
    case TextDrawing::braille:
      appendUtf8(line, 0x2800 + bits);
      return;
    case TextDrawing::blocks:
      // The mask is 1, 2 or 3 here, as 0 has already returned; 3 means both halves are lit.
      appendUtf8(line, bits == 1 ? 0x2580 : bits == 2 ? 0x2584 : 0x2588);  // ▀ ▄ █
      return;
    case TextDrawing::ascii:
      line += bits == 1 ? '\'' : bits == 2 ? '.' : ':';
      return;
  }
}

// Outside braille a cell is one dot wide, so the row alone picks the bit: 1 for the upper half, 2
// for the lower.
unsigned dotBit(TextDrawing drawing, int row, int column) {
  if (drawing == TextDrawing::braille) return brailleBit[row][column];
  return 1u << row;
}

class SymbolView : public GraphicsView {
 public:
  SymbolView(const TerminalCanvas& canvas, TextDrawing drawing)
      : canvas_(&canvas), drawing_(drawing) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const std::vector<std::string> rows =
        symbolRows(vga, canvas_->columns, canvas_->rows, drawing_);
    std::string out;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      out += "\x1b[" + std::to_string(row + 1) + ";1H" + rows[row];
    }
    canvas_->sendText(out);
  }
  void close() override {}
  void pumpEvents(Keyboard& /*keyboard*/, int /*timeoutMs*/) override {}

 private:
  const TerminalCanvas* canvas_;
  TextDrawing drawing_;
};

}  // namespace

std::vector<std::string> symbolRows(const Vga& vga, int columns, int rows, TextDrawing drawing) {
  const CellShape shape = cellShape(drawing);
  // At least one cell each way, so a canvas size of 0 still gives a grid to fit into.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // An 80 x 25 canvas offers 160 x 100 dots in braille and 80 x 50 in the other sets.
  const IndexedPicture dots =
      fittedPicture(vga, fittedSize(shape.columns * columns, shape.rows * rows));
  const int cellColumns = (dots.width + shape.columns - 1) / shape.columns;
  // Rounded up to keep a partly filled last row: 98 dot rows at four a cell need 25 cells, not 24.
  const int cellRows = (dots.height + shape.rows - 1) / shape.rows;
  std::vector<std::string> text(static_cast<std::size_t>(cellRows));
  for (int cellRow = 0; cellRow < cellRows; ++cellRow) {
    std::string& line = text[static_cast<std::size_t>(cellRow)];
    for (int cellColumn = 0; cellColumn < cellColumns; ++cellColumn) {
      unsigned bits = 0;
      for (int dy = 0; dy < shape.rows; ++dy) {
        for (int dx = 0; dx < shape.columns; ++dx) {
          const int x = shape.columns * cellColumn + dx;
          const int y = shape.rows * cellRow + dy;
          // Dots of an edge cell that lie outside the picture count as unlit and must not be
          // looked up.
          if (x < dots.width && y < dots.height &&
              dots.indices[static_cast<std::size_t>(y * dots.width + x)] != 0) {
            bits |= dotBit(drawing, dy, dx);
          }
        }
      }
      appendCell(line, drawing, bits);
    }
  }
  return text;
}

std::unique_ptr<GraphicsView> makeSymbolView(const TerminalCanvas& canvas, TextDrawing drawing) {
  return std::make_unique<SymbolView>(canvas, drawing);
}

}  // namespace pairplot
