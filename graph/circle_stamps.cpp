#include "graph/circle_stamps.hpp"

#include <algorithm>

namespace pairplot {

namespace {

// The rows of a stamp shifted right by `shift` pixels and written into
// `columns` byte columns from `firstColumn` on. A column past the row's end
// can only take bits beyond the circle, which are clear, so it is folded onto
// the last column with an empty mask and the loops need no tests.
template <int columns>
void writeStampRows(const CircleStamp& stamp, int rowCount, std::uint32_t* row, int firstColumn,
                    int shift, std::uint32_t planes) {
  for (int i = 0; i < rowCount; ++i, row += Vga::rowStride) {
    const std::uint32_t bits = stamp.rows[static_cast<std::size_t>(i)] >> shift;
    for (int c = 0; c < columns; ++c) {
      const int column = std::min(firstColumn + c, Vga::bytesPerRow - 1);
      const std::uint32_t columnBits = (bits >> (24 - 8 * c)) & 0xFFu;
      Vga::writeMasked(row[column], Vga::columnMask(columnBits), planes);
    }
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
  std::uint32_t* const top = vga.rowWords(cy - radius);
  // 2 x radius + 1 pixels from any bit of a byte: 3 or 4 byte columns.
  if (radius <= 8) {
    writeStampRows<3>(stamp, rowCount, top, left >> 3, left & 7, planes);
  } else {
    writeStampRows<4>(stamp, rowCount, top, left >> 3, left & 7, planes);
  }
}

}  // namespace pairplot
