#pragma once
// The VGA's display memory in mode 12h: 640 x 480 pixels in four bit planes of
// 80 bytes a row, eight pixels a byte, the leftmost pixel in the most
// significant bit. The four plane bytes of one byte column are kept together in
// one 32-bit word (plane p in bits 8p..8p+7), so a pixel write touches all four
// planes with one read-modify-write, as the graphics controller's set/reset
// logic does in hardware.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "platform/byte_order.hpp"
#include "platform/check.hpp"

namespace pairplot {

struct PaletteColour {
  std::uint8_t red, green, blue;
};

// The standard 16-colour palette that setting the mode loads.
inline constexpr std::array<PaletteColour, 16> standardPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

class Vga {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;
  static constexpr int bytesPerRow = 80;
  static constexpr int planeCount = 4;

  // Every pixel to colour 0.
  Vga() : cells_(static_cast<std::uint32_t*>(std::calloc(cellCount, sizeof(std::uint32_t)))) {
    if (!cells_) throw std::bad_alloc();
  }
  Vga(const Vga& other) : Vga() { std::copy_n(other.cells_.get(), cellCount, cells_.get()); }
  Vga& operator=(const Vga& other) {
    std::copy_n(other.cells_.get(), cellCount, cells_.get());
    return *this;
  }

  void clear() { std::fill_n(cells_.get(), cellCount, 0u); }

  // Whether every pixel of row y has colour 0; and the row given colour 0.
  bool rowBlank(int y) const {
    const std::uint32_t* const words = rowCells(y);
    return std::all_of(words, words + bytesPerRow, [](std::uint32_t word) { return word == 0; });
  }
  void clearRow(int y) { std::fill_n(rowCells(y), bytesPerRow, 0u); }

  // Lays `picture` over this one, plane bit by plane bit: a pixel's colour
  // becomes the OR of both. For pictures drawn only in colour 15, which
  // sets all four bits, that is the union of their pixels.
  void orIn(const Vga& picture) {
    std::uint32_t* const to = cells_.get();
    const std::uint32_t* const from = picture.cells_.get();
    for (std::size_t cell = 0; cell < cellCount; ++cell) to[cell] |= from[cell];
  }

  // Whether the 8 pixels of byte column `column` (0..79) of row y all have
  // colour 15: then writing colour 15 into any of them changes nothing.
  bool columnAllWhite(int y, int column) const {
    PAIRPLOT_CHECK(y >= 0 && y < height && column >= 0 && column < bytesPerRow);
    return cells_[static_cast<std::size_t>(y * bytesPerRow + column)] == planeSpread(15);
  }

  // x in 0..639, y in 0..479, colour 0..15 (higher bits ignored).
  void setPixel(int x, int y, unsigned colour) {
    PAIRPLOT_CHECK(x >= 0 && x < width && y >= 0 && y < height);
    writeMasked(cells_[cellIndex(x, y)], pixelMask(x), planeSpread(colour));
  }

  // Pixels x1..x2 (x1 <= x2) of row y.
  void fillRun(int y, int x1, int x2, unsigned colour) {
    PAIRPLOT_CHECK(x1 >= 0 && x1 <= x2 && x2 < width);
    writeRowSpan(row(y), x1, x2, ColourWriter{planeSpread(colour)});
  }

  // What a rasteriser that writes many pixels works with: one row of the
  // picture, from which the rows above and below are a step away; a
  // colour's four plane bytes; and the writes below of a colour into the
  // pixels of a row that a mask selects, with one writer or the other as
  // the colour is. Only the writes reach a row's words.
  class Row {
   public:
    // The row `rows` below this one (above, for a negative count); the
    // caller keeps it on the screen before writing to it.
    Row step(std::ptrdiff_t rows) const { return Row(words_ + rows * bytesPerRow); }
    bool operator==(const Row&) const = default;

   private:
    friend class Vga;
    explicit Row(std::uint32_t* words) : words_(words) {}
    std::uint32_t* words_;
  };
  Row row(int y) { return Row(rowCells(y)); }
  static std::uint32_t pixelMask(int x) { return pixelMasks[static_cast<std::size_t>(x & 7)]; }
  static std::uint32_t colourPlanes(unsigned colour) { return planeSpread(colour); }
  static void writeMasked(std::uint32_t& word, std::uint32_t mask, std::uint32_t planes) {
    word ^= (word ^ planes) & mask;
  }

  // Pixels of one byte column, the leftmost in bit 7 of `bits`, as a mask of
  // its word: the same bits in all four plane bytes.
  static constexpr std::uint32_t columnMask(std::uint32_t bits) { return bits * 0x01010101u; }

  // Two neighbouring byte columns' words, read and written as one 64-bit
  // value: a run or a small shape that fits in 16 pixels from the first
  // column's leftmost is then one masked write. The mask of the 16 pixels
  // in `bits`, the first column's leftmost in bit 15, as that value holds
  // them in memory order.
  using TwoColumnMask = std::uint64_t;
  static constexpr TwoColumnMask twoColumnMask(std::uint32_t bits) {
    return wordPairInMemoryOrder(columnMask((bits >> 8) & 0xFFu), columnMask(bits & 0xFFu));
  }

  // The two columns whose 16 pixels hold pixel x of a row from offset 0..7
  // on: x's own and the next. In the last byte column of a row they are the
  // one before and x's own, offsets 8..15, so that a write stays within the
  // row.
  struct TwoColumnWindow {
    std::ptrdiff_t firstColumn;
    std::ptrdiff_t offset;
  };
  static TwoColumnWindow twoColumnWindowAt(std::ptrdiff_t x) {
    const std::ptrdiff_t firstColumn = std::min<std::ptrdiff_t>(x >> 3, bytesPerRow - 2);
    return {firstColumn, x - 8 * firstColumn};
  }

  // The writers: `write(word, mask)` for one column and
  // `write.twoColumns(words, mask)` for the two from `words` on. Any colour
  // goes in plane by plane; colour 15, the plot's, sets the pixels in every
  // plane, which is a plain OR.
  struct ColourWriter {
    std::uint32_t planes;
    void operator()(std::uint32_t& word, std::uint32_t mask) const {
      writeMasked(word, mask, planes);
    }
    void twoColumns(std::uint32_t* words, TwoColumnMask mask) const {
      const std::uint64_t pair = loadWordPair(words);
      storeWordPair(words, pair ^ ((pair ^ wordPairInMemoryOrder(planes, planes)) & mask));
    }
  };
  struct AllPlanesWriter {
    void operator()(std::uint32_t& word, std::uint32_t mask) const { word |= mask; }
    void twoColumns(std::uint32_t* words, TwoColumnMask mask) const {
      storeWordPair(words, loadWordPair(words) | mask);
    }
  };
  // Calls draw(writer) with the writer for the colour whose planes are given.
  template <typename Draw>
  static void withWriterFor(std::uint32_t planes, Draw&& draw) {
    if (planes == planeSpread(15)) {
      draw(AllPlanesWriter{});
    } else {
      draw(ColourWriter{planes});
    }
  }

  // Pixel x of `row`.
  template <typename Writer>
  static void writePixel(Row row, std::ptrdiff_t x, Writer write) {
    write(row.words_[x >> 3], pixelMask(static_cast<int>(x)));
  }

  // The 16 pixels of the two byte columns of `row` from `firstColumn` on
  // (at most bytesPerRow - 2) that `mask` selects, in one write.
  template <typename Writer>
  static void writeTwoColumns(Row row, std::ptrdiff_t firstColumn, TwoColumnMask mask,
                              Writer write) {
    write.twoColumns(row.words_ + firstColumn, mask);
  }

  // Pixels x1..x2 (x1 <= x2) of `row`. A span within the 16 pixels of a
  // two-column window is one 64-bit write; a longer one goes byte column by
  // byte column.
  template <typename Writer>
  static void writeRowSpan(Row row, std::ptrdiff_t x1, std::ptrdiff_t x2, Writer write) {
    const TwoColumnWindow window = twoColumnWindowAt(x1);
    const std::ptrdiff_t to = window.offset + (x2 - x1);
    if (to >= 16) [[unlikely]] {
      writeLongRowSpan(row, x1, x2, write);
      return;
    }
    write.twoColumns(row.words_ + window.firstColumn,
                     windowSpanMasks.from[static_cast<std::size_t>(window.offset)] &
                         windowSpanMasks.upTo[static_cast<std::size_t>(to)]);
  }

  // Pixels of a row from pixel x on, the one at x in bit 31 of `bits`, over
  // `columns` byte columns from x's own. The pixels set must lie within the
  // first 32 - (x mod 8) and those columns. A column past the row's end
  // can only take bits beyond the row, which must be clear, so it is folded
  // onto the last column with an empty mask and the loop needs no tests.
  template <int columns, typename Writer>
  static void writeRowBits(Row row, int x, std::uint32_t bits, Writer write) {
    const int firstColumn = x >> 3;
    const std::uint32_t shifted = bits >> (x & 7);
    for (int c = 0; c < columns; ++c) {
      const int column = std::min(firstColumn + c, bytesPerRow - 1);
      write(row.words_[column], columnMask((shifted >> (24 - 8 * c)) & 0xFFu));
    }
  }

  // Whether the two pictures have every pixel alike.
  friend bool operator==(const Vga& a, const Vga& b) {
    return std::equal(a.cells_.get(), a.cells_.get() + cellCount, b.cells_.get());
  }

  // Colour index of one pixel, gathered from the four planes.
  std::uint8_t pixel(int x, int y) const;

  // One byte of one plane, as the display memory holds it.
  std::uint8_t planeByte(int plane, int y, int byteColumn) const {
    return static_cast<std::uint8_t>(
        cells_[static_cast<std::size_t>(y * bytesPerRow + byteColumn)] >> (8 * plane));
  }

  // All pixels as colour indices, row by row (640 x 480 bytes).
  void copyIndices(std::span<std::uint8_t, width * height> out) const;

  // True when some pixel has a colour other than 0.
  bool anyLit() const;

 private:
  // Bit x mod 8 of a byte, counted from the most significant, in each plane byte.
  static constexpr std::array<std::uint32_t, 8> pixelMasks{0x80808080u, 0x40404040u, 0x20202020u,
                                                           0x10101010u, 0x08080808u, 0x04040404u,
                                                           0x02020202u, 0x01010101u};

  // The two-column masks of the pixels from offset p on and of those up to
  // offset p: a span from..to within the window is their overlap.
  struct WindowSpanMasks {
    std::array<TwoColumnMask, 16> from{};
    std::array<TwoColumnMask, 16> upTo{};
  };
  // Built below, once the class and its mask functions are complete.
  static const WindowSpanMasks windowSpanMasks;

  // Pixels x1..x2 over three byte columns or more: partial masks at the ends.
  template <typename Writer>
  [[gnu::noinline]] static void writeLongRowSpan(Row row, std::ptrdiff_t x1, std::ptrdiff_t x2,
                                                 Writer write) {
    std::uint32_t* const words = row.words_;
    const std::ptrdiff_t firstColumn = x1 >> 3;
    const std::ptrdiff_t lastColumn = x2 >> 3;
    write(words[firstColumn], columnMask(0xFFu >> (x1 & 7)));
    for (std::ptrdiff_t column = firstColumn + 1; column < lastColumn; ++column) {
      write(words[column], 0xFFFFFFFFu);
    }
    write(words[lastColumn], columnMask((0xFF00u >> ((x2 & 7) + 1)) & 0xFFu));
  }

  std::uint32_t* rowCells(int y) const {
    PAIRPLOT_CHECK(y >= 0 && y < height);
    return &cells_[static_cast<std::size_t>(y * bytesPerRow)];
  }
  static std::size_t cellIndex(int x, int y) {
    return static_cast<std::size_t>(y * bytesPerRow + (x >> 3));
  }
  // The colour's four bits each widened to a whole plane byte.
  static std::uint32_t planeSpread(unsigned colour) {
    return ((colour & 1u) ? 0x000000FFu : 0u) | ((colour & 2u) ? 0x0000FF00u : 0u) |
           ((colour & 4u) ? 0x00FF0000u : 0u) | ((colour & 8u) ? 0xFF000000u : 0u);
  }

  static constexpr std::size_t cellCount = bytesPerRow * height;
  struct FreeCells {
    void operator()(std::uint32_t* cells) const { std::free(cells); }
  };
  // From calloc: a block this large comes as fresh zero pages that cost
  // nothing until the graphics mode first writes them, so a run that never
  // leaves text mode (the usage screen) does not pay for the picture.
  std::unique_ptr<std::uint32_t[], FreeCells> cells_;
};

inline constexpr Vga::WindowSpanMasks Vga::windowSpanMasks = [] {
  WindowSpanMasks masks;
  for (std::uint32_t p = 0; p < 16; ++p) {
    masks.from[p] = twoColumnMask(0xFFFFu >> p);
    masks.upTo[p] = twoColumnMask(~(0xFFFFu >> (p + 1)) & 0xFFFFu);
  }
  return masks;
}();

}  // namespace pairplot
