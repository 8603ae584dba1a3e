#include "graph/circle_stamps.hpp"

namespace pairplot {

namespace {

// The rows of a stamp whose leftmost pixel is x = left, each written over
// `columns` byte columns.
template <int columns>
void writeStampRows(const CircleStamp& stamp, int rowCount, Vga::Row row, int left,
                    std::uint32_t planes) {
  for (int i = 0; i < rowCount; ++i, row = row.step(1)) {
    Vga::writeRowBits<columns>(row, left, stamp.rows[static_cast<std::size_t>(i)],
                               Vga::ColourWriter{planes});
  }
}

}  // namespace

void stampCircle(Vga& vga, int cx, int cy, int radius, unsigned colour) {
  const std::uint32_t planes = Vga::colourPlanes(colour);
  switch (radius) {
    case 1:
      return stampNarrowCircle<1>(vga, cx, cy, planes);
    case 2:
      return stampNarrowCircle<2>(vga, cx, cy, planes);
    case 3:
      return stampNarrowCircle<3>(vga, cx, cy, planes);
    case 4:
      return stampNarrowCircle<4>(vga, cx, cy, planes);
    default:
      break;
  }
  const CircleStamp& stamp = circleStamps[static_cast<std::size_t>(radius)];
  const int left = cx - radius;
  const int rowCount = 2 * radius + 1;
  const Vga::Row top = vga.row(cy - radius);
  // 2 x radius + 1 pixels from any bit of a byte: 3 or 4 byte columns.
  if (radius <= 8) {
    writeStampRows<3>(stamp, rowCount, top, left, planes);
  } else {
    writeStampRows<4>(stamp, rowCount, top, left, planes);
  }
}

}  // namespace pairplot
