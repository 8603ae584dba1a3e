/*
 * Draws the graphics screen as braille text. The picture is fitted to a grid of two by four dots a
 * terminal cell, and the lit dots of each cell are gathered into the bits that select its
 * character. The view puts a cursor move before each row and sends the whole screen in one write.
 * It keeps nothing between draws, so opening and closing it need no work.
 */
#include <algorithm>

#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

// Dot bits of a braille cell by (column, row) of the dot, as Unicode orders them.
constexpr unsigned dotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Right only for code points that take three bytes, U+0800 to U+FFFF: 0x2801 becomes E2 A0 81.
void appendUtf8(std::string& out, unsigned codePoint) {
  out += static_cast<char>(0xE0 | (codePoint >> 12));
  out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

class BrailleView : public GraphicsView {
 public:
  explicit BrailleView(const TerminalCanvas& canvas) : canvas_(&canvas) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const std::vector<std::string> rows = brailleRows(vga, canvas_->columns, canvas_->rows);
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
};

}  // namespace

std::vector<std::string> brailleRows(const Vga& vga, int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const IndexedPicture dots = fittedPicture(vga, fittedSize(2 * columns, 4 * rows));
  // Rounded up, so that a last odd column of dots still gets a cell: 161 dots need 81 cells.
  const int cellColumns = (dots.width + 1) / 2;
  const int cellRows = (dots.height + 3) / 4;
  std::vector<std::string> text(static_cast<std::size_t>(cellRows));
  for (int cellRow = 0; cellRow < cellRows; ++cellRow) {
    std::string& line = text[static_cast<std::size_t>(cellRow)];
    for (int cellColumn = 0; cellColumn < cellColumns; ++cellColumn) {
      unsigned bits = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int x = 2 * cellColumn + dx;
          const int y = 4 * cellRow + dy;
          // Because of the rounding, the last cells may reach past the picture; their dots outside
          // it stay unlit.
          if (x < dots.width && y < dots.height &&
              dots.indices[static_cast<std::size_t>(y * dots.width + x)] != 0) {
            bits |= dotBit[dy][dx];
          }
        }
      }
      if (bits == 0) {
        line += ' ';
      } else {
        appendUtf8(line, 0x2800 + bits);
      }
    }
  }
  return text;
}

std::unique_ptr<GraphicsView> makeBrailleView(const TerminalCanvas& canvas) {
  return std::make_unique<BrailleView>(canvas);
}

}  // namespace pairplot
