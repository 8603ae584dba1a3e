#include "graph/lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pairplot {

namespace {

// Outcode bits of an endpoint against the view port.
constexpr unsigned leftOfView = 1;
constexpr unsigned rightOfView = 2;
constexpr unsigned aboveView = 4;
constexpr unsigned belowView = 8;

// Near a corner the single-precision rounding of a moved coordinate can put
// the endpoint just outside the other edge, and moving it back can undo the
// first move, so the endpoint would bounce between the two edges for ever.
// A segment that still needs moves after this many lies within rounding of
// the corner: its endpoints are clamped into the view port instead.
constexpr int maxClipMoves = 8;

struct SingleView {
  float left, top, right, bottom;
};

struct SinglePoint {
  float x, y;
};

unsigned outcodeOf(SinglePoint p, const SingleView& view) {
  unsigned code = 0;
  if (p.x < view.left) {
    code |= leftOfView;
  } else if (p.x > view.right) {
    code |= rightOfView;
  }
  if (p.y < view.top) {
    code |= aboveView;
  } else if (p.y > view.bottom) {
    code |= belowView;
  }
  return code;
}

float singleFromPixel(std::int16_t value) { return roundToSingle(extendedFromInteger(value)); }

ExtendedReal ext(float value) { return extendedFromSingle(value); }

// Accepted coordinates lie inside the view port, so they always fit.
std::int16_t pixelFromSingle(float value) {
  return roundHalfEvenToInt16(ext(value)).value_or(std::int16_t{0});
}

// Moves an outside endpoint onto the edge of the view port it lies beyond.
void moveOntoEdge(SinglePoint& p, unsigned code, const SingleView& view, bool vertical, float m,
                  float b) {
  if (vertical) {
    p.y = std::clamp(p.y, view.top, view.bottom);
  } else if (code & leftOfView) {
    p.x = view.left;
    p.y = roundToSingle(ext(m) * ext(p.x) + ext(b));
  } else if (code & rightOfView) {
    p.x = view.right;
    p.y = roundToSingle(ext(m) * ext(p.x) + ext(b));
  } else if (code & aboveView) {
    p.y = view.top;
    p.x = roundToSingle((ext(p.y) - ext(b)) / ext(m));
  } else {
    p.y = view.bottom;
    p.x = roundToSingle((ext(p.y) - ext(b)) / ext(m));
  }
}

void clampIntoView(SinglePoint& p, const SingleView& view) {
  p.x = std::clamp(p.x, view.left, view.right);
  p.y = std::clamp(p.y, view.top, view.bottom);
}

void drawClipped(GraphicsSurface& surface, PixelSegment segment) {
  drawClippedSegment(surface.viewPort(), surface.vga(), segment,
                     surface.drawColour() & surface.maxColour());
}

// The movement of one unit of a pen-command letter (y downwards).
struct Movement {
  int dx = 0;
  int dy = 0;
};

std::optional<Movement> movementOf(unsigned char letter) {
  switch (letter) {
    case 'U':
      return Movement{0, -1};
    case 'D':
      return Movement{0, 1};
    case 'L':
      return Movement{-1, 0};
    case 'R':
      return Movement{1, 0};
    case 'E':
      return Movement{1, -1};
    case 'F':
      return Movement{1, 1};
    case 'G':
      return Movement{-1, 1};
    case 'H':
      return Movement{-1, -1};
    default:
      return std::nullopt;
  }
}

unsigned char upperCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The count after a movement letter: leading blanks skipped, then decimal
// digits; 1 without any. Counts beyond the 16-bit range stop at its top.
int readCount(Text commands, std::size_t& position) {
  std::size_t at = position;
  while (at < commands.size() && isBlank(byteAt(commands, at))) ++at;
  if (at >= commands.size() || byteAt(commands, at) < '0' || byteAt(commands, at) > '9') {
    return 1;
  }
  int count = 0;
  while (at < commands.size() && byteAt(commands, at) >= '0' && byteAt(commands, at) <= '9') {
    count = std::min(count * 10 + (byteAt(commands, at) - '0'), 32767);
    ++at;
  }
  position = at;
  return count;
}

std::int16_t saturatedPixel(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

std::optional<PixelSegment> clipOutsideSegment(const ViewPort& view, PixelSegment segment) {
  const SingleView bounds{singleFromPixel(view.left), singleFromPixel(view.top),
                          singleFromPixel(view.right), singleFromPixel(view.bottom)};
  SinglePoint p1{singleFromPixel(segment.x1), singleFromPixel(segment.y1)};
  SinglePoint p2{singleFromPixel(segment.x2), singleFromPixel(segment.y2)};
  const bool vertical = segment.x1 == segment.x2;
  float m = 0.0f;
  float b = 0.0f;
  if (!vertical) {
    m = roundToSingle((ext(p2.y) - ext(p1.y)) / (ext(p2.x) - ext(p1.x)));
    b = roundToSingle(ext(p1.y) - ext(m) * ext(p1.x));
  }
  unsigned code1 = outcodeOf(p1, bounds);
  unsigned code2 = outcodeOf(p2, bounds);
  for (int moves = 0; code1 != 0 || code2 != 0; ++moves) {
    if ((code1 & code2) != 0) return std::nullopt;
    if (moves == maxClipMoves) {
      clampIntoView(p1, bounds);
      clampIntoView(p2, bounds);
      break;
    }
    if (code1 != 0) {
      moveOntoEdge(p1, code1, bounds, vertical, m, b);
    } else {
      moveOntoEdge(p2, code2, bounds, vertical, m, b);
    }
    code1 = outcodeOf(p1, bounds);
    code2 = outcodeOf(p2, bounds);
  }
  return PixelSegment{pixelFromSingle(p1.x), pixelFromSingle(p1.y), pixelFromSingle(p2.x),
                      pixelFromSingle(p2.y)};
}

namespace {

// Quotients in 32.32 fixed point, always rounded up: n x reciprocal(d) for
// the denominators of a segment on the screen (up to twice its height). The
// rounding of the reciprocal adds less than n / 2^32 to the quotient.
constexpr int maxDenominator = 2 * (Vga::height - 1);
constexpr std::array<std::uint64_t, maxDenominator + 1> reciprocals = [] {
  std::array<std::uint64_t, maxDenominator + 1> table{};
  for (std::uint64_t d = 1; d <= maxDenominator; ++d) {
    table[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
  }
  return table;
}();

std::uint64_t fixedQuotientRoundedUp(int numerator, int denominator) {
  return static_cast<std::uint64_t>(numerator) * reciprocals[static_cast<std::size_t>(denominator)];
}

constexpr std::uint64_t fixedHalf = std::uint64_t{1} << 31;

// Masks of one 64-bit write over two neighbouring byte columns' words, all
// four plane bytes alike, for a 16-pixel window over the two columns: the
// pixels from p on, and those up to p. The run from..to is their overlap.
struct WindowMasks {
  std::array<std::uint64_t, 16> from{};
  std::array<std::uint64_t, 16> upTo{};
};

constexpr std::uint64_t windowMask(std::uint32_t bits) {
  const std::uint64_t first = (bits >> 8) * std::uint64_t{0x01010101u};
  const std::uint64_t second = (bits & 0xFFu) * std::uint64_t{0x01010101u};
  // The two words as one 64-bit value in memory order.
  return std::endian::native == std::endian::little ? first | second << 32 : first << 32 | second;
}

constexpr WindowMasks windowMasks = [] {
  WindowMasks masks;
  for (std::uint32_t p = 0; p < 16; ++p) {
    masks.from[p] = windowMask(0xFFFFu >> p);
    masks.upTo[p] = windowMask(~(0xFFFFu >> (p + 1)) & 0xFFFFu);
  }
  return masks;
}();

// How the rasteriser writes its colour into the pixels a mask selects. Most
// lines are drawn in colour 15, which sets the pixels in every plane: a
// plain OR. Any other colour goes through the planes one by one.
struct AllPlanesWriter {
  void operator()(std::uint32_t& word, std::uint32_t mask) const { word |= mask; }
  void operator()(std::uint64_t& pair, std::uint64_t mask) const { pair |= mask; }
};

struct ColourWriter {
  std::uint32_t planes;
  void operator()(std::uint32_t& word, std::uint32_t mask) const {
    Vga::writeMasked(word, mask, planes);
  }
  void operator()(std::uint64_t& pair, std::uint64_t mask) const {
    pair ^= (pair ^ planes * std::uint64_t{0x0000000100000001u}) & mask;
  }
};

// Pixels a..b (a <= b) of the row whose words start at `row`, byte column
// by byte column.
template <typename Writer>
[[gnu::noinline]] void writeLongRun(std::uint32_t* row, std::ptrdiff_t a, std::ptrdiff_t b,
                                    Writer write) {
  const std::ptrdiff_t firstByte = a >> 3;
  const std::ptrdiff_t lastByte = b >> 3;
  write(row[firstByte], (0xFFu >> (a & 7)) * 0x01010101u);
  for (std::ptrdiff_t column = firstByte + 1; column < lastByte; ++column) {
    write(row[column], 0xFFFFFFFFu);
  }
  write(row[lastByte], ((0xFF00u >> ((b & 7) + 1)) & 0xFFu) * 0x01010101u);
}

// Pixels a..b (a <= b) of the row whose words start at `row`. A run within
// a 16-pixel window is one 64-bit write over two byte columns; the window of
// a run in the last byte column starts one column further left, so that the
// write stays within the row.
template <typename Writer>
inline void writeRun(std::uint32_t* row, std::ptrdiff_t a, std::ptrdiff_t b, Writer write) {
  const std::ptrdiff_t firstColumn = std::min<std::ptrdiff_t>(a >> 3, Vga::bytesPerRow - 2);
  const std::ptrdiff_t from = a - 8 * firstColumn;
  const std::ptrdiff_t to = b - 8 * firstColumn;
  if (to >= 16) [[unlikely]] {
    writeLongRun(row, a, b, write);
    return;
  }
  std::uint64_t pair;
  std::memcpy(&pair, row + firstColumn, sizeof pair);
  write(pair, windowMasks.from[static_cast<std::size_t>(from)] &
                  windowMasks.upTo[static_cast<std::size_t>(to)]);
  std::memcpy(row + firstColumn, &pair, sizeof pair);
}

// The midpoint decisions (d = 2dy - dx at the start, a tie taking the
// diagonal step) have a closed form: after i steps along the long axis the
// short axis has moved floor((2 i dy + dx) / (2 dx)) pixels. The rasteriser
// steps that quotient in 32.32 fixed point with the increment rounded up, so
// it never falls below the exact value and, over at most 640 steps, stays
// less than 1 / (2 dx) above it: every pixel is the one the decisions pick,
// and no pixel depends on the one before, which keeps the loops free of
// unpredictable branches.
template <typename Writer>
void rasteriseSegment(std::uint32_t* screen, int x1, int y1, int x2, int y2, Writer write) {
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const std::ptrdiff_t rowStep = (y1 < y2 ? 1 : -1) * Vga::rowStride;
  std::uint32_t* row = screen + y1 * Vga::rowStride;
  std::uint32_t* const lastRow = row + dy * rowStep;
  if (dx < dy) {
    // Mostly vertical: one pixel a row; x is the fixed-point value's whole part.
    const std::uint64_t slope = fixedQuotientRoundedUp(dx, dy);
    std::uint64_t xFixed = (static_cast<std::uint64_t>(x1) << 32) + fixedHalf;
    for (;; row += rowStep) {
      const auto x = static_cast<std::ptrdiff_t>(xFixed >> 32);
      write(row[x >> 3], Vga::pixelMask(static_cast<int>(x)));
      if (row == lastRow) return;
      xFixed += slope;
    }
  }
  // Mostly horizontal: the pixels of one row form a run, written at once, so
  // that neighbours in one byte do not wait for each other's writes. The
  // run of row k + 1 starts after ceil((2k + 1) dx / (2 dy)) steps.
  const std::uint64_t slope = dy == 0 ? 0 : fixedQuotientRoundedUp(dx, dy);
  std::uint64_t nextFixed = dy == 0 ? 0 : fixedQuotientRoundedUp(dx + 2 * dy - 1, 2 * dy);
  std::ptrdiff_t runStart = x1;
  for (; row != lastRow; row += rowStep) {
    const std::ptrdiff_t nextStart = x1 + static_cast<std::ptrdiff_t>(nextFixed >> 32);
    writeRun(row, runStart, nextStart - 1, write);
    runStart = nextStart;
    nextFixed += slope;
  }
  writeRun(row, runStart, x2, write);
}

}  // namespace

void drawLineSegment(Vga& vga, PixelSegment segment, unsigned colour) {
  int x1 = segment.x1;
  int y1 = segment.y1;
  int x2 = segment.x2;
  int y2 = segment.y2;
  // Drawing runs from the smaller x; with equal x from the second endpoint.
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::uint32_t planes = Vga::colourPlanes(colour);
  if (planes == Vga::colourPlanes(15)) {
    rasteriseSegment(vga.rowWords(0), x1, y1, x2, y2, AllPlanesWriter{});
  } else {
    rasteriseSegment(vga.rowWords(0), x1, y1, x2, y2, ColourWriter{planes});
  }
}

void lineTo(GraphicsSurface& surface, ExtendedReal x, ExtendedReal y, const SourceSite& site) {
  surface.requireGraphics(site);
  const GraphPen start = surface.pen();
  const PixelPoint end = surface.worldToPixel(x, y);
  drawClipped(surface, PixelSegment{start.pixelX, start.pixelY, end.x, end.y});
}

void runPenCommands(GraphicsSurface& surface, Text commands, const SourceSite& site) {
  surface.requireGraphics(site);
  bool noDraw = false;
  bool noMove = false;
  std::size_t position = 0;
  while (position < commands.size()) {
    const unsigned char letter = upperCase(byteAt(commands, position++));
    if (isBlank(letter) || letter == ',' || letter == ';') continue;
    if (letter == 'B') {
      noDraw = true;
      continue;
    }
    if (letter == 'N') {
      noMove = true;
      continue;
    }
    const std::optional<Movement> movement = movementOf(letter);
    if (!movement) raiseError(surface.errors(), illegalCallError, site);
    const int count = readCount(commands, position);
    GraphPen& pen = surface.pen();
    const std::int16_t targetX = saturatedPixel(pen.pixelX + count * movement->dx);
    const std::int16_t targetY = saturatedPixel(pen.pixelY + count * movement->dy);
    if (!noDraw) drawClipped(surface, PixelSegment{pen.pixelX, pen.pixelY, targetX, targetY});
    if (!noMove) pen = GraphPen{targetX, targetY};
    noDraw = false;
    noMove = false;
  }
}

}  // namespace pairplot
