// The sixel encoder on pictures made from the fuzzer's bytes (up to 224 x 64
// mostly, now and then up to 1024 wide or 768 tall; runs of a colour, copies
// of the row above), its image read
// back by a strict decoder of the target's own and compared with the
// picture: every pixel drawn once, in its own colour, and none outside it.
// The decoder takes only what the encoder promises to send, and fails on
// anything else:
// - "ESC P q", the raster attributes (square pixels, the picture's size),
//   the 16 colours in RGB percent, each the standard colour's levels
//   rounded to the nearest percent;
// - band by band of six rows, parted by '-', each colour present in the
//   band selected once ("#n", then its columns, the colours parted by '$'),
//   no colour sent up to columns it does not have (its last column is never
//   empty), every run of four or more equal columns sent as "!count" and
//   the column, no shorter one so, and no two runs of one column side by
//   side; then "ESC \" and nothing after it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "host/terminal/sixel_encoder.hpp"
#include "platform/vga.hpp"

namespace pairplot::fuzzing {
namespace {

constexpr int largestWidth = 1024;
constexpr int largestHeight = 768;
constexpr int bandRows = 6;
constexpr int colourCount = 16;
constexpr int notDrawn = -1;

// `length` more pixels, each a copy of the one above it (0 in the top row).
PAIRPLOT_FUZZ_UNINSTRUMENTED void copyRowAbove(IndexedPicture& picture, std::size_t length) {
  const auto width = static_cast<std::size_t>(picture.width);
  const std::size_t start = picture.indices.size();
  picture.indices.resize(start + length);
  std::uint8_t* const pixels = picture.indices.data();
  for (std::size_t at = start; at < start + length; ++at) {
    pixels[at] = at >= width ? pixels[at - width] : std::uint8_t{0};
  }
}

IndexedPicture pictureOf(ByteReader& in) {
  IndexedPicture picture;
  // Mostly small pictures, which are quick to try; now and then one as wide
  // or as tall as a large terminal's, of few pixels all the same.
  const auto shape = in.take<std::uint8_t>();
  if (shape >= 0xF0) {
    picture.width = 1 + in.take<std::uint16_t>() % largestWidth;
    picture.height = 1 + in.take<std::uint8_t>() % 64;
  } else if (shape >= 0xE0) {
    picture.width = 1 + in.take<std::uint8_t>() % 64;
    picture.height = 1 + in.take<std::uint16_t>() % largestHeight;
  } else {
    picture.width = 1 + shape;
    picture.height = 1 + in.take<std::uint8_t>() % 64;
  }
  const std::size_t width = static_cast<std::size_t>(picture.width);
  const std::size_t count = width * static_cast<std::size_t>(picture.height);
  picture.indices.reserve(count);
  while (picture.indices.size() < count) {
    const std::size_t left = count - picture.indices.size();
    if (in.empty()) {
      // The rest as the rows above it, so that bands repeat.
      copyRowAbove(picture, left);
      break;
    }
    const auto op = in.take<std::uint8_t>();
    const auto colour = static_cast<std::uint8_t>(op & 15u);
    std::size_t length = 1;
    switch (op >> 6) {
      case 0:
        length = 1u + in.take<std::uint8_t>();
        break;
      case 1:
        // A copy of the row above.
        copyRowAbove(picture, std::min<std::size_t>(left, 1u + in.take<std::uint8_t>()));
        continue;
      case 2:
        break;
      default:
        length = width - picture.indices.size() % width;
        break;
    }
    picture.indices.insert(picture.indices.end(), std::min(length, left), colour);
  }
  return picture;
}

// A strict reader of the encoder's images.
class SixelReader {
 public:
  explicit SixelReader(std::string_view image) : text_(image) {}

  // The colour index of every pixel, row by row, notDrawn where none was.
  std::vector<int> read(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), notDrawn);
    expect("\x1bPq\"1;1;");
    PAIRPLOT_FUZZ_CHECK(number() == width);
    expect(";");
    PAIRPLOT_FUZZ_CHECK(number() == height);
    for (int colour = 0; colour < colourCount; ++colour) readColour(colour);
    const int bands = (height + bandRows - 1) / bandRows;
    for (int band = 0; band < bands; ++band) {
      if (band > 0) expect("-");
      readBand(band);
    }
    expect("\x1b\\");
    PAIRPLOT_FUZZ_CHECK(at_ == text_.size());
    return pixels_;
  }

 private:
  void expect(std::string_view what) {
    PAIRPLOT_FUZZ_CHECK(text_.substr(at_, what.size()) == what);
    at_ += what.size();
  }

  bool next(char c) const { return at_ < text_.size() && text_[at_] == c; }

  // A decimal number without a sign or leading zeros.
  int number() {
    PAIRPLOT_FUZZ_CHECK(at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9');
    PAIRPLOT_FUZZ_CHECK(text_[at_] != '0' || at_ + 1 >= text_.size() || text_[at_ + 1] < '0' ||
                        text_[at_ + 1] > '9');
    int value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + (text_[at_++] - '0');
      PAIRPLOT_FUZZ_CHECK(value <= 1000000);
    }
    return value;
  }

  static int percentOf(std::uint8_t level) {
    return static_cast<int>(std::lround(level * 100.0 / 255.0));
  }

  void readColour(int colour) {
    expect("#");
    PAIRPLOT_FUZZ_CHECK(number() == colour);
    expect(";2;");
    const PaletteColour& standard = standardPalette[static_cast<std::size_t>(colour)];
    PAIRPLOT_FUZZ_CHECK(number() == percentOf(standard.red));
    expect(";");
    PAIRPLOT_FUZZ_CHECK(number() == percentOf(standard.green));
    expect(";");
    PAIRPLOT_FUZZ_CHECK(number() == percentOf(standard.blue));
  }

  void readBand(int band) {
    std::array<bool, colourCount> selected{};
    for (bool first = true;; first = false) {
      if (!first) {
        if (!next('$')) return;
        ++at_;
      }
      expect("#");
      const int colour = number();
      PAIRPLOT_FUZZ_CHECK(colour < colourCount);
      PAIRPLOT_FUZZ_CHECK(!selected[static_cast<std::size_t>(colour)]);
      selected[static_cast<std::size_t>(colour)] = true;
      readColumns(band, colour);
    }
  }

  static bool isSixel(char c) { return c >= '?' && c <= '~'; }

  // One colour's columns of a band, from its left edge.
  void readColumns(int band, int colour) {
    int x = 0;
    char last = 0;  // the column sent before, 0 at the start
    bool lastRepeated = false;
    int plainRun = 0;  // equal columns sent one by one so far
    while (at_ < text_.size() && (next('!') || isSixel(text_[at_]))) {
      int count = 1;
      const bool repeated = next('!');
      if (repeated) {
        ++at_;
        count = number();
        PAIRPLOT_FUZZ_CHECK(count >= 4);
      }
      PAIRPLOT_FUZZ_CHECK(at_ < text_.size() && isSixel(text_[at_]));
      const char sixel = text_[at_++];
      if (sixel == last) {
        // An equal column after a run: the run would have been longer.
        PAIRPLOT_FUZZ_CHECK(!repeated && !lastRepeated);
        ++plainRun;
        PAIRPLOT_FUZZ_CHECK(plainRun < 4);
      } else {
        plainRun = repeated ? 0 : 1;
      }
      last = sixel;
      lastRepeated = repeated;
      for (int i = 0; i < count; ++i) paint(band, x++, colour, sixel - '?');
    }
    PAIRPLOT_FUZZ_CHECK(x > 0);
    PAIRPLOT_FUZZ_CHECK(last != '?');
  }

  PAIRPLOT_FUZZ_UNINSTRUMENTED void paint(int band, int x, int colour, int bits) {
    PAIRPLOT_FUZZ_CHECK(x < width_);
    int* const column = pixels_.data() + x;
    for (int row = 0; row < bandRows; ++row) {
      if ((bits >> row & 1) == 0) continue;
      const int y = band * bandRows + row;
      PAIRPLOT_FUZZ_CHECK(y < height_);
      int& pixel = column[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
      PAIRPLOT_FUZZ_CHECK(pixel == notDrawn);
      pixel = colour;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<int> pixels_;
};

// Every pixel shown in its own colour.
PAIRPLOT_FUZZ_UNINSTRUMENTED bool sameColours(const std::vector<int>& shown,
                                              const IndexedPicture& picture) {
  if (shown.size() != picture.indices.size()) return false;
  const int* const colours = shown.data();
  const std::uint8_t* const indices = picture.indices.data();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (colours[i] != indices[i]) return false;
  }
  return true;
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  ByteReader in(data, size);
  const IndexedPicture picture = pictureOf(in);
  const std::string image = sixelImage(picture);
  const std::vector<int> shown = SixelReader(image).read(picture.width, picture.height);
  PAIRPLOT_FUZZ_CHECK(sameColours(shown, picture));
  return 0;
}
