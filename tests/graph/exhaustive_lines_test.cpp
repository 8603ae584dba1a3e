// Every segment shape on the screen: each width 0..639 with each height
// 0..479, both row directions, both endpoint orders, at a spread of byte
// alignments, checked pixel for pixel against the midpoint rule. Built only
// with PAIRPLOT_EXHAUSTIVE and labelled "exhaustive".
#include <gtest/gtest.h>

#include <memory>

#include "tests/graph/midpoint_line.hpp"

namespace pairplot::testing {
namespace {

TEST(ExhaustiveLines, EverySegmentShapeSetsTheMidpointPixels) {
  auto vga = std::make_unique<Vga>();
  long checked = 0;
  for (int dx = 0; dx < Vga::width; ++dx) {
    for (int dy = 0; dy < Vga::height; ++dy) {
      for (int variant = 0; variant < 4; ++variant) {
        const int x1 = (dx * 5 + dy * 3 + variant) % (Vga::width - dx);
        const int top = (dx * 3 + dy) % (Vga::height - dy);
        const bool upwards = (variant & 1) != 0;
        PixelSegment segment{static_cast<std::int16_t>(x1),
                             static_cast<std::int16_t>(upwards ? top + dy : top),
                             static_cast<std::int16_t>(x1 + dx),
                             static_cast<std::int16_t>(upwards ? top : top + dy)};
        if (variant & 2) {
          std::swap(segment.x1, segment.x2);
          std::swap(segment.y1, segment.y2);
        }
        const unsigned colour = variant == 3 ? 9 : 15;
        ASSERT_TRUE(drawsExactlyTheMidpointPixels(*vga, segment, colour))
            << segment.x1 << "," << segment.y1 << " to " << segment.x2 << "," << segment.y2;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 4L * Vga::width * Vga::height);
}

}  // namespace
}  // namespace pairplot::testing
