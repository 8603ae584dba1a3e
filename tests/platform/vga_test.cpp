// The mode 12h display memory: plane layout of a pixel write, and horizontal
// runs that match pixel-by-pixel writes for every alignment of their ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot {
namespace {

TEST(Vga, PixelSetsTheSameBitInEachPlaneFromTheColourBits) {
  auto vga = std::make_unique<Vga>();
  vga->setPixel(9, 2, 0b0101);  // byte column 1, second pixel from the left
  EXPECT_EQ(vga->planeByte(0, 2, 1), 0x40);
  EXPECT_EQ(vga->planeByte(1, 2, 1), 0x00);
  EXPECT_EQ(vga->planeByte(2, 2, 1), 0x40);
  EXPECT_EQ(vga->planeByte(3, 2, 1), 0x00);
  EXPECT_EQ(vga->pixel(9, 2), 5);
  EXPECT_EQ(vga->pixel(8, 2), 0);
  EXPECT_EQ(vga->pixel(10, 2), 0);

  // A write replaces the colour; there is no mixing.
  vga->setPixel(9, 2, 0b1010);
  EXPECT_EQ(vga->planeByte(0, 2, 1), 0x00);
  EXPECT_EQ(vga->planeByte(1, 2, 1), 0x40);
  EXPECT_EQ(vga->planeByte(3, 2, 1), 0x40);
  EXPECT_EQ(vga->pixel(9, 2), 10);

  vga->setPixel(639, 479, 15);
  for (int plane = 0; plane < Vga::planeCount; ++plane) {
    EXPECT_EQ(vga->planeByte(plane, 479, 79), 0x01);
  }
  vga->clear();
  EXPECT_FALSE(vga->anyLit());
}

// Paints rows 4..6 with a pattern of all sixteen colours so that a run's
// partial masks must keep the neighbouring pixels of their bytes.
void paintBackground(Vga& vga) {
  for (int y = 4; y <= 6; ++y) {
    for (int x = 0; x < Vga::width; ++x) {
      vga.setPixel(x, y, static_cast<unsigned>((x * 7 + y * 3) % 16));
    }
  }
}

bool samePlanes(const Vga& a, const Vga& b) {
  for (int plane = 0; plane < Vga::planeCount; ++plane) {
    for (int y = 4; y <= 6; ++y) {
      for (int column = 0; column < Vga::bytesPerRow; ++column) {
        if (a.planeByte(plane, y, column) != b.planeByte(plane, y, column)) return false;
      }
    }
  }
  return true;
}

struct Span {
  int x1, x2;
};

// Every start alignment against every end alignment, within one byte, over
// one byte boundary and over several whole bytes, at the row's start and in
// its last byte columns, where the two-column window starts a column early.
std::vector<Span> spansOfEveryAlignment() {
  std::vector<Span> spans;
  for (int x1 = 0; x1 < 16; ++x1) {
    for (int length = 1; length <= 40; ++length) spans.push_back({x1, x1 + length - 1});
  }
  for (int x1 = 616; x1 < Vga::width; ++x1) {
    for (int x2 = x1; x2 < Vga::width; ++x2) spans.push_back({x1, x2});
  }
  spans.push_back({0, 639});
  spans.push_back({1, 638});
  return spans;
}

template <typename WriteSpan>
void expectPixelByPixelSpans(unsigned colour, WriteSpan&& writeSpan) {
  auto run = std::make_unique<Vga>();
  auto reference = std::make_unique<Vga>();
  for (const Span span : spansOfEveryAlignment()) {
    paintBackground(*run);
    paintBackground(*reference);
    writeSpan(*run, span);
    for (int x = span.x1; x <= span.x2; ++x) reference->setPixel(x, 5, colour);
    ASSERT_TRUE(samePlanes(*run, *reference))
        << "run " << span.x1 << ".." << span.x2 << " in colour " << colour;
  }
}

TEST(Vga, FillRunSetsExactlyThePixelsOfPixelByPixelWrites) {
  for (const unsigned colour : {0u, 5u, 15u, 0x1Au}) {
    expectPixelByPixelSpans(colour,
                            [&](Vga& vga, Span span) { vga.fillRun(5, span.x1, span.x2, colour); });
  }
}

// The rasterisers' writes: colour 15 takes the writer that ORs in all
// planes, any other the one that goes plane by plane.
TEST(Vga, RowSpansAndPixelsOfEitherWriterMatchPixelByPixelWrites) {
  for (const unsigned colour : {15u, 9u}) {
    expectPixelByPixelSpans(colour, [&](Vga& vga, Span span) {
      Vga::withWriterFor(Vga::colourPlanes(colour), [&](auto write) {
        Vga::writeRowSpan(vga.row(5), span.x1, span.x2, write);
      });
    });
    expectPixelByPixelSpans(colour, [&](Vga& vga, Span span) {
      Vga::withWriterFor(Vga::colourPlanes(colour), [&](auto write) {
        for (int x = span.x1; x <= span.x2; ++x) Vga::writePixel(vga.row(5), x, write);
      });
    });
  }
}

// A pattern 25 pixels wide, as wide as the widest stamp, at offsets in a byte
// at the row's start and at its end, where its last columns fold.
TEST(Vga, RowBitsSetThePatternsPixelsOnly) {
  auto bits = std::make_unique<Vga>();
  auto reference = std::make_unique<Vga>();
  const std::uint32_t pattern = 0xC3A5F080u;  // pixels 0, 1, 6, 7, 8, 10, 13, 15..19, 24
  for (const int x : {0, 1, 5, 7, 8, 15, 600, 603, 607}) {
    for (const unsigned colour : {15u, 6u}) {
      paintBackground(*bits);
      paintBackground(*reference);
      Vga::writeRowBits<4>(bits->row(5), x, pattern, Vga::ColourWriter{Vga::colourPlanes(colour)});
      for (int i = 0; i < 32; ++i) {
        if ((pattern >> (31 - i)) & 1u) reference->setPixel(x + i, 5, colour);
      }
      ASSERT_TRUE(samePlanes(*bits, *reference)) << "at x " << x << " in colour " << colour;
    }
  }
  // Past the row's end a column is folded onto the last one with an empty
  // mask: 20 pixels from 620 on are the row's last, over four columns.
  paintBackground(*bits);
  paintBackground(*reference);
  Vga::writeRowBits<4>(bits->row(5), 620, 0xFFFFF000u, Vga::ColourWriter{Vga::colourPlanes(9)});
  for (int x = 620; x < Vga::width; ++x) reference->setPixel(x, 5, 9);
  EXPECT_TRUE(samePlanes(*bits, *reference));
}

}  // namespace
}  // namespace pairplot
