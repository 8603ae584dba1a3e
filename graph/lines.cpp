#include "graph/lines.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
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
    table[static_cast<std::size_t>(d)] = ((std::uint64_t{1} << 32) + d - 1) / d;
  }
  return table;
}();

std::uint64_t fixedQuotientRoundedUp(int numerator, int denominator) {
  return static_cast<std::uint64_t>(numerator) * reciprocals[static_cast<std::size_t>(denominator)];
}

constexpr std::uint64_t fixedHalf = std::uint64_t{1} << 31;

// The midpoint decisions (d = 2dy - dx at the start, a tie taking the
// diagonal step) have a closed form: after i steps along the long axis the
// short axis has moved floor((2 i dy + dx) / (2 dx)) pixels. The rasteriser
// steps that quotient in 32.32 fixed point with the increment rounded up, so
// it never falls below the exact value and, over at most 640 steps, stays
// less than 1 / (2 dx) above it: every pixel is the one the decisions pick,
// and no pixel depends on the one before, which keeps the loops free of
// unpredictable branches.
template <typename Writer>
void rasteriseSegment(Vga& vga, int x1, int y1, int x2, int y2, Writer write) {
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const std::ptrdiff_t rowStep = y1 < y2 ? 1 : -1;
  Vga::Row row = vga.row(y1);
  const Vga::Row lastRow = vga.row(y2);
  if (dx < dy) {
    // Mostly vertical: one pixel a row; x is the fixed-point value's whole part.
    const std::uint64_t slope = fixedQuotientRoundedUp(dx, dy);
    std::uint64_t xFixed = (static_cast<std::uint64_t>(x1) << 32) + fixedHalf;
    for (;; row = row.step(rowStep)) {
      const auto x = static_cast<std::ptrdiff_t>(xFixed >> 32);
      Vga::writePixel(row, x, write);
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
  for (; row != lastRow; row = row.step(rowStep)) {
    const std::ptrdiff_t nextStart = x1 + static_cast<std::ptrdiff_t>(nextFixed >> 32);
    Vga::writeRowSpan(row, runStart, nextStart - 1, write);
    runStart = nextStart;
    nextFixed += slope;
  }
  Vga::writeRowSpan(row, runStart, x2, write);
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
  Vga::withWriterFor(Vga::colourPlanes(colour),
                     [&](auto write) { rasteriseSegment(vga, x1, y1, x2, y2, write); });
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
