// The tests' PNG reader, which every picture test trusts: each row filter
// undone as PNG defines it (the Paeth predictor's ties among them), the
// packed depths unpacked from the high bits, and a damaged or unexpected
// file refused rather than read as some picture.
#include "tests/support/png_decoder.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace pairplot::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(Bytes& out, const std::string& type, const Bytes& data) {
  append32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  append32(out,
           static_cast<std::uint32_t>(::crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

struct Fixture {
  std::uint32_t width = 4;
  std::uint32_t height = 1;
  std::uint8_t bitDepth = 8;
  std::uint8_t colourType = 3;
  std::uint8_t interlace = 0;
  Bytes rows;  // each with its filter byte first
};

// A PNG file of the fixture's rows, with a palette of two colours.
Bytes pngOf(const Fixture& fixture) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  append32(header, fixture.width);
  append32(header, fixture.height);
  header.insert(header.end(), {fixture.bitDepth, fixture.colourType, 0, 0, fixture.interlace});
  appendChunk(out, "IHDR", header);
  appendChunk(out, "PLTE", {0x00, 0x00, 0xAA, 0xFF, 0x55, 0x55});
  appendChunk(out, "tEXt", {'a', 0, 'b'});  // an ancillary chunk, passed over
  uLongf size = ::compressBound(static_cast<uLong>(fixture.rows.size()));
  Bytes deflated(size);
  ::compress(deflated.data(), &size, fixture.rows.data(), static_cast<uLong>(fixture.rows.size()));
  deflated.resize(size);
  appendChunk(out, "IDAT", deflated);
  appendChunk(out, "IEND", {});
  return out;
}

// Five rows of four bytes, one for each filter; the decoded values in the
// comments. The last row's Paeth predictor picks above, above-left, left on
// a tie with above-left, and above on a tie with above-left.
const Fixture everyFilter{4, 5, 8, 3, 0, {0, 1,   2,   3, 9,    // none: 1 2 3 9
                                          1, 4,   1,   1, 1,    // left: 4 5 6 7
                                          2, 1,   1,   1, 250,  // above, 7 + 250 wrapping: 5 6 7 1
                                          3, 2,   2,   2, 2,    // average, rounded down: 4 7 9 7
                                          4, 252, 255, 7, 249}};  // Paeth: 0 3 10 0

TEST(PngDecoder, UndoesEveryRowFilter) {
  const std::optional<PalettePng> png = decodePalettePng(pngOf(everyFilter));
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 4);
  EXPECT_EQ(png->height, 5);
  EXPECT_EQ(png->indices, (Bytes{1, 2, 3, 9, 4, 5, 6, 7, 5, 6, 7, 1, 4, 7, 9, 7, 0, 3, 10, 0}));
  const std::vector<std::array<std::uint8_t, 3>> palette{{0x00, 0x00, 0xAA}, {0xFF, 0x55, 0x55}};
  EXPECT_EQ(png->palette, palette);
}

TEST(PngDecoder, UnpacksTheSmallerDepthsFromTheHighBitsOfEachRow) {
  // Width 5 at 2 bits, 3 at 1 bit: the last byte of a row is partly padding.
  const Fixture twoBits{5, 2, 2, 3, 0, {0, 0xC6, 0xC0, 0, 0x1B, 0xFF}};
  int width = 0;
  int height = 0;
  EXPECT_EQ(decodePngIndices(pngOf(twoBits), width, height), (Bytes{3, 0, 1, 2, 3, 0, 1, 2, 3, 3}));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 2);
  const Fixture oneBit{3, 1, 1, 3, 0, {0, 0xA0}};
  EXPECT_EQ(decodePngIndices(pngOf(oneBit), width, height), (Bytes{1, 0, 1}));
}

TEST(PngDecoder, RefusesADamagedOrUnexpectedFile) {
  Bytes badCrc = pngOf(everyFilter);
  badCrc[8 + 8 + 13] ^= 1;  // the header chunk's CRC
  Bytes truncated = pngOf(everyFilter);
  truncated.resize(truncated.size() - 12);  // no IEND
  Bytes noSignature = pngOf(everyFilter);
  noSignature.erase(noSignature.begin());
  Fixture grey = everyFilter;
  grey.colourType = 0;
  Fixture interlaced = everyFilter;
  interlaced.interlace = 1;
  Fixture rowMissing = everyFilter;
  rowMissing.height = 6;
  Fixture rowTooMany = everyFilter;
  rowTooMany.height = 4;
  Fixture unknownFilter = everyFilter;
  unknownFilter.rows[5] = 5;
  const struct {
    const char* what;
    Bytes png;
  } rows[] = {
      {"a CRC that does not match", badCrc},
      {"no IEND chunk", truncated},
      {"a grey image", pngOf(grey)},
      {"an interlaced image", pngOf(interlaced)},
      {"a row fewer than the header says", pngOf(rowMissing)},
      {"a row more than the header says", pngOf(rowTooMany)},
      {"a filter type PNG does not have", pngOf(unknownFilter)},
      {"no signature", noSignature},
  };
  for (const auto& row : rows) {
    int width = -1;
    int height = -1;
    EXPECT_TRUE(decodePngIndices(row.png, width, height).empty()) << row.what;
    EXPECT_EQ(width, 0) << row.what;
    EXPECT_EQ(height, 0) << row.what;
  }
}

}  // namespace
}  // namespace pairplot::testing
