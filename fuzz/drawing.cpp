// Lines, circles, points and pen commands on the graphics surface, with
// windows, coordinates and radii taken from the fuzzer's bytes.
//
// The bytes are a program of drawing operations. Before each one the picture
// is cleared, so the pixels lit afterwards are exactly what the operation
// wrote; they are compared with what it may write:
// - a line: max(dx, dy) + 1 pixels within the bounds of its clipped segment,
//   which lies inside the view port;
// - a circle: exactly the pixels of the rasterised circle that lie on the
//   screen;
// - a point: at most its own pixel.
// A write outside the 640 x 480 picture either leaves the display memory
// (the sanitizers and the bounds-checked buffer catch it) or wraps onto
// another row, where one of these comparisons catches it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/console.hpp"
#include "fuzz/fuzz_support.hpp"
#include "graph/circle.hpp"
#include "graph/graphics_surface.hpp"
#include "graph/lines.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::fuzzing {
namespace {

using PixelIndex = int;  // y * 640 + x

PixelIndex indexOf(int x, int y) { return y * Vga::width + x; }

// Every lit pixel, gathered byte column by byte column from the planes.
// Lines and circles are drawn in colour 15, which sets every plane, so plane
// 0 alone tells them apart from the black background; a point of any colour
// needs all four.
std::vector<PixelIndex> litPixels(const Vga& vga, int planes = 1) {
  std::vector<PixelIndex> lit;
  for (int y = 0; y < Vga::height; ++y) {
    for (int column = 0; column < Vga::bytesPerRow; ++column) {
      unsigned bits = 0;
      for (int plane = 0; plane < planes; ++plane) bits |= vga.planeByte(plane, y, column);
      for (int bit = 0; bits != 0 && bit < 8; ++bit) {
        if ((bits & (0x80u >> bit)) != 0) lit.push_back(indexOf(column * 8 + bit, y));
      }
    }
  }
  return lit;
}

struct Rig {
  testing::TestPc pc;
  ErrorState errors;
  Console console{pc.pc.video};
  GraphicsSurface surface{pc.pc.video, console, errors, pc.pc.environment};
  Rig() { console.openConsole(); }
  Vga& vga() { return pc.pc.video.vga(); }
};

// Error number of the operation, 0 when it raised none.
template <typename Operation>
int raisedBy(ErrorState& errors, Operation&& operation) {
  try {
    operation();
  } catch (const RaisedError&) {
    return errors.errorNumber == 0 ? -1 : errors.errorNumber;
  }
  return 0;
}

bool isFinite(ExtendedReal value) { return value - value == extendedFromInteger(0); }

ExtendedReal takeReal(ByteReader& input) {
  // Mostly single-precision values, as the data gives; now and then a small
  // whole number, which lands on the screen more often.
  const auto kind = input.take<std::uint8_t>();
  if ((kind & 3) == 0) return extendedFromInteger(input.take<std::int16_t>());
  return extendedFromSingle(input.take<float>());
}

void checkLine(const std::vector<PixelIndex>& lit, const ViewPort& view,
               std::optional<PixelSegment> clipped) {
  if (!clipped) {
    PAIRPLOT_FUZZ_CHECK(lit.empty());
    return;
  }
  const PixelSegment s = *clipped;
  PAIRPLOT_FUZZ_CHECK(view.contains(s.x1, s.y1) && view.contains(s.x2, s.y2));
  const int dx = std::abs(s.x2 - s.x1);
  const int dy = std::abs(s.y2 - s.y1);
  PAIRPLOT_FUZZ_CHECK(lit.size() == static_cast<std::size_t>(std::max(dx, dy) + 1));
  const int left = std::min(s.x1, s.x2);
  const int right = std::max(s.x1, s.x2);
  const int top = std::min(s.y1, s.y2);
  const int bottom = std::max(s.y1, s.y2);
  for (const PixelIndex p : lit) {
    const int x = p % Vga::width;
    const int y = p / Vga::width;
    PAIRPLOT_FUZZ_CHECK(x >= left && x <= right && y >= top && y <= bottom);
  }
  PAIRPLOT_FUZZ_CHECK(std::binary_search(lit.begin(), lit.end(), indexOf(s.x1, s.y1)));
  PAIRPLOT_FUZZ_CHECK(std::binary_search(lit.begin(), lit.end(), indexOf(s.x2, s.y2)));
}

void lineToOperation(Rig& rig, ByteReader& input) {
  const ExtendedReal x = takeReal(input);
  const ExtendedReal y = takeReal(input);
  const GraphPen start = rig.surface.pen();
  const int error = raisedBy(rig.errors, [&] { lineTo(rig.surface, x, y); });
  if (!rig.surface.graphicsActive()) {
    PAIRPLOT_FUZZ_CHECK(error == 5);
    PAIRPLOT_FUZZ_CHECK(rig.surface.pen().pixelX == start.pixelX);
    PAIRPLOT_FUZZ_CHECK(rig.surface.pen().pixelY == start.pixelY);
    return;
  }
  PAIRPLOT_FUZZ_CHECK(error == 0);
  const GraphPen end = rig.surface.pen();
  const ViewPort& view = rig.surface.viewPort();
  checkLine(litPixels(rig.vga()), view,
            clipSegment(view, PixelSegment{start.pixelX, start.pixelY, end.pixelX, end.pixelY}));
}

// The pixel radius the circle should have: the world radius measured with the
// vertical scale, 0 taken as 1; empty when nothing is to be drawn.
std::optional<int> expectedRadius(const GraphicsSurface& surface, ExtendedReal radius) {
  const WorldWindow& window = surface.window();
  const ExtendedReal pixels = window.enabled ? radius * extendedFromSingle(window.yScale) : radius;
  const auto rounded = roundHalfEvenToInt16(pixels);
  if (!rounded) return std::nullopt;
  const int r = *rounded == 0 ? 1 : *rounded;
  if (r < 0 || r > maxCircleRadius) return std::nullopt;
  return r;
}

void circleOperation(Rig& rig, ByteReader& input) {
  const ExtendedReal x = takeReal(input);
  const ExtendedReal y = takeReal(input);
  const auto radiusKind = input.take<std::uint8_t>();
  ExtendedReal radius = (radiusKind & 1) != 0 ? extendedFromInteger(input.take<std::int16_t>())
                                              : extendedFromSingle(input.take<float>());
  if ((radiusKind & 2) != 0 && rig.surface.window().enabled) {
    radius = radius / extendedFromSingle(rig.surface.window().yScale);
  }
  const GraphPen before = rig.surface.pen();
  const std::optional<int> r = expectedRadius(rig.surface, radius);
  const int error = raisedBy(rig.errors, [&] { drawCircle(rig.surface, x, y, radius); });
  if (!rig.surface.graphicsActive()) {
    PAIRPLOT_FUZZ_CHECK(error == 5);
    PAIRPLOT_FUZZ_CHECK(rig.surface.pen().pixelX == before.pixelX);
    PAIRPLOT_FUZZ_CHECK(rig.surface.pen().pixelY == before.pixelY);
    PAIRPLOT_FUZZ_CHECK(litPixels(rig.vga()).empty());
    return;
  }
  PAIRPLOT_FUZZ_CHECK(error == 0);
  const int cx = rig.surface.pen().pixelX;
  const int cy = rig.surface.pen().pixelY;
  std::vector<PixelIndex> expected;
  if (r) {
    const ViewPort& view = rig.surface.viewPort();
    rasterCircle(*r, [&](int qx, int qy) {
      plotQuad(cx, cy, qx, qy, [&](int px, int py) {
        if (view.contains(px, py)) expected.push_back(indexOf(px, py));
      });
    });
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  }
  PAIRPLOT_FUZZ_CHECK(litPixels(rig.vga()) == expected);
}

void pointOperation(Rig& rig, ByteReader& input) {
  const ExtendedReal x = takeReal(input);
  const ExtendedReal y = takeReal(input);
  const unsigned colour = input.take<std::uint8_t>();
  rig.surface.plotPoint(x, y, colour);
  const std::vector<PixelIndex> lit = litPixels(rig.vga(), Vga::planeCount);
  const GraphPen pen = rig.surface.pen();
  const bool drawn = rig.surface.graphicsActive() &&
                     rig.surface.viewPort().contains(pen.pixelX, pen.pixelY) && (colour & 15u) != 0;
  if (drawn) {
    PAIRPLOT_FUZZ_CHECK(lit == std::vector<PixelIndex>{indexOf(pen.pixelX, pen.pixelY)});
    PAIRPLOT_FUZZ_CHECK(rig.vga().pixel(pen.pixelX, pen.pixelY) == (colour & 15u));
  } else {
    PAIRPLOT_FUZZ_CHECK(lit.empty());
  }
}

// One movement command built from the bytes, whose segment is known: from the
// pen to pen + count x direction, drawn unless "B", the pen moved unless "N".
void singlePenCommand(Rig& rig, ByteReader& input, std::uint8_t shape) {
  static constexpr char letters[] = "UDLREFGH";
  static constexpr int directionX[] = {0, 0, -1, 1, 1, 1, -1, -1};
  static constexpr int directionY[] = {-1, 1, 0, 0, -1, 1, 1, -1};
  const int which = (shape >> 3) & 7;
  const bool noDraw = (shape & 2) != 0;
  const bool noMove = (shape & 4) != 0;
  const int count = input.take<std::uint16_t>() % 32768;
  std::string commands;
  if (noDraw) commands += "b ";
  if (noMove) commands += "N";
  commands += (shape & 64) != 0 ? static_cast<char>(letters[which] + ('a' - 'A')) : letters[which];
  commands += ' ';
  commands += std::to_string(count);
  const GraphPen start = rig.surface.pen();
  const int error = raisedBy(rig.errors, [&] { runPenCommands(rig.surface, commands); });
  if (!rig.surface.graphicsActive()) {
    PAIRPLOT_FUZZ_CHECK(error == 5);
    return;
  }
  PAIRPLOT_FUZZ_CHECK(error == 0);
  const auto saturated = [](int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
  };
  const PixelSegment segment{start.pixelX, start.pixelY,
                             saturated(start.pixelX + count * directionX[which]),
                             saturated(start.pixelY + count * directionY[which])};
  const GraphPen end = rig.surface.pen();
  if (noMove) {
    PAIRPLOT_FUZZ_CHECK(end.pixelX == start.pixelX && end.pixelY == start.pixelY);
  } else {
    PAIRPLOT_FUZZ_CHECK(end.pixelX == segment.x2 && end.pixelY == segment.y2);
  }
  const ViewPort& view = rig.surface.viewPort();
  if (noDraw) {
    PAIRPLOT_FUZZ_CHECK(litPixels(rig.vga()).empty());
  } else {
    checkLine(litPixels(rig.vga()), view, clipSegment(view, segment));
  }
}

void penCommandOperation(Rig& rig, ByteReader& input) {
  const auto shape = input.take<std::uint8_t>();
  if ((shape & 1) != 0) {
    singlePenCommand(rig, input, shape);
    return;
  }
  // Any text: only letters outside the command set may fail, with error 5;
  // the sanitizers and the bounds checks watch the writes.
  const Text commands = input.takeText(shape % 24);
  const int error = raisedBy(rig.errors, [&] { runPenCommands(rig.surface, commands); });
  PAIRPLOT_FUZZ_CHECK(error == 0 || error == 5);
  if (!rig.surface.graphicsActive()) PAIRPLOT_FUZZ_CHECK(error == 5);
}

void windowOperation(Rig& rig, ByteReader& input) {
  const ExtendedReal x1 = takeReal(input);
  const ExtendedReal y1 = takeReal(input);
  const ExtendedReal x2 = takeReal(input);
  const ExtendedReal y2 = takeReal(input);
  const int error = raisedBy(rig.errors, [&] { rig.surface.setWorldWindow(x1, y1, x2, y2); });
  if (!rig.surface.graphicsActive() || x1 == x2 || y1 == y2) {
    PAIRPLOT_FUZZ_CHECK(error == 5);
    return;
  }
  PAIRPLOT_FUZZ_CHECK(error == 0);
  // The data never gives an infinity or a NaN; from finite corners the
  // scales stay finite (a span too small for them saturates).
  if (isFinite(x1) && isFinite(y1) && isFinite(x2) && isFinite(y2)) {
    PAIRPLOT_FUZZ_CHECK(std::isfinite(rig.surface.window().xScale));
    PAIRPLOT_FUZZ_CHECK(std::isfinite(rig.surface.window().yScale));
  }
}

// clipSegment against a view port of any size inside the screen, and the
// rasteriser on what it leaves.
void clipOperation(Rig& rig, ByteReader& input) {
  const auto a = input.take<std::uint16_t>() % Vga::width;
  const auto b = input.take<std::uint16_t>() % Vga::width;
  const auto c = input.take<std::uint16_t>() % Vga::height;
  const auto d = input.take<std::uint16_t>() % Vga::height;
  const ViewPort view{
      static_cast<std::int16_t>(std::min(a, b)), static_cast<std::int16_t>(std::min(c, d)),
      static_cast<std::int16_t>(std::max(a, b)), static_cast<std::int16_t>(std::max(c, d))};
  const PixelSegment segment{input.take<std::int16_t>(), input.take<std::int16_t>(),
                             input.take<std::int16_t>(), input.take<std::int16_t>()};
  const std::optional<PixelSegment> clipped = clipSegment(view, segment);
  if (view.contains(segment.x1, segment.y1) && view.contains(segment.x2, segment.y2)) {
    PAIRPLOT_FUZZ_CHECK(clipped && *clipped == segment);
  }
  if (clipped) drawLineSegment(rig.vga(), *clipped, 15);
  checkLine(litPixels(rig.vga()), view, clipped);
}

void modeOperation(Rig& rig, ByteReader& input) {
  const int mode = (input.take<std::uint8_t>() & 1) != 0 ? 12 : 0;
  rig.surface.setDisplayMode(mode);
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  ByteReader input(data, size);
  Rig rig;
  rig.surface.setDisplayMode(12);
  for (int operations = 0; operations < 16 && !input.empty(); ++operations) {
    rig.vga().clear();
    rig.errors = ErrorState{};
    switch (input.take<std::uint8_t>() % 7) {
      case 0:
        windowOperation(rig, input);
        break;
      case 1:
        lineToOperation(rig, input);
        break;
      case 2:
        circleOperation(rig, input);
        break;
      case 3:
        pointOperation(rig, input);
        break;
      case 4:
        penCommandOperation(rig, input);
        break;
      case 5:
        clipOperation(rig, input);
        break;
      default:
        modeOperation(rig, input);
        break;
    }
  }
  return 0;
}
