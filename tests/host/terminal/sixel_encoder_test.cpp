// Our own sixel encoder, read back by libsixel's decoder: every pixel, those
// of colour 0 too, comes back in its standard colour, and as libsixel's own
// encoder has it; and the characters of a small picture, run by run.
// libsixel is the tests' reference only: the program links none of it.
#include "host/terminal/sixel_encoder.hpp"

#include <gtest/gtest.h>
#include <sixel.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/picture/png_writer.hpp"
#include "platform/vga.hpp"
#include "tests/support/files.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

constexpr int notDrawn = -1;

// What a terminal would show: 0xRRGGBB a pixel, row by row, or notDrawn
// where no sixel reached the pixel.
struct Shown {
  int width = 0;
  int height = 0;
  std::vector<int> colours;
};

int rgbOf(unsigned red, unsigned green, unsigned blue) {
  return static_cast<int>(red << 16 | green << 8 | blue);
}

// The image as libsixel's decoder reads it; nothing when it cannot. The
// decoder leaves index 255 where nothing was drawn, past the colours it
// reports.
std::optional<Shown> decoded(const std::string& image) {
  sixel_allocator_t* allocator = nullptr;
  if (SIXEL_FAILED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr))) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(image.begin(), image.end());
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  Shown shown;
  int colourCount = 0;
  const SIXELSTATUS status =
      sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &pixels, &shown.width,
                       &shown.height, &palette, &colourCount, allocator);
  std::optional<Shown> result;
  if (SIXEL_SUCCEEDED(status)) {
    const auto count =
        static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned index = pixels[i];
      shown.colours.push_back(
          static_cast<int>(index) < colourCount
              ? rgbOf(palette[3 * index], palette[3 * index + 1], palette[3 * index + 2])
              : notDrawn);
    }
    result = std::move(shown);
  }
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return result;
}

int appendSixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

// The picture's sixel image from libsixel's encoder: the picture's own
// indices and the standard palette, no dithering, so every pixel keeps its
// colour. Empty when libsixel fails.
std::string libsixelImage(const IndexedPicture& picture) {
  std::string image;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, appendSixel, &image, nullptr))) return {};
  if (SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(standardPalette.size()), nullptr))) {
    sixel_output_unref(output);
    return {};
  }
  std::array<unsigned char, 3 * standardPalette.size()> palette{};
  for (std::size_t i = 0; i < standardPalette.size(); ++i) {
    palette[3 * i] = standardPalette[i].red;
    palette[3 * i + 1] = standardPalette[i].green;
    palette[3 * i + 2] = standardPalette[i].blue;
  }
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
  std::vector<unsigned char> pixels(picture.indices.begin(), picture.indices.end());
  const SIXELSTATUS status =
      sixel_encode(pixels.data(), picture.width, picture.height, 8, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (SIXEL_FAILED(status)) return {};
  return image;
}

// The picture in the standard palette, as it should be shown.
Shown standardColours(const IndexedPicture& picture) {
  Shown shown{picture.width, picture.height, {}};
  for (const std::uint8_t index : picture.indices) {
    const PaletteColour colour = standardPalette[index];
    shown.colours.push_back(rgbOf(colour.red, colour.green, colour.blue));
  }
  return shown;
}

std::string describe(int colour) {
  if (colour == notDrawn) return "nothing drawn";
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
  return text;
}

// The size, then the first pixel whose red, green or blue differ by more
// than `levels` (or that one image drew and the other not).
::testing::AssertionResult sameShown(const Shown& actual, const Shown& expected, int levels) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return ::testing::AssertionFailure() << actual.width << " x " << actual.height << ", expected "
                                         << expected.width << " x " << expected.height;
  }
  const auto near = [levels](int a, int b) {
    if (a == notDrawn || b == notDrawn) return a == b;
    for (const int shift : {16, 8, 0}) {
      if (std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) > levels) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < expected.colours.size(); ++i) {
    if (!near(actual.colours[i], expected.colours[i])) {
      const auto width = static_cast<std::size_t>(expected.width);
      return ::testing::AssertionFailure()
             << "pixel " << i % width << ", " << i / width << ": " << describe(actual.colours[i])
             << ", expected " << describe(expected.colours[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

// A colour definition is in whole percent, 2.55 levels a step: the nearest
// percent of each level of the palette (0, 85, 170, 255) comes back within
// one level.
constexpr int percentLevels = 1;

// The picture read back from our image, and compared with libsixel's image
// of it read back, where libsixel shows it in its place.
void expectShown(const IndexedPicture& picture, bool asLibsixelShowsIt) {
  const std::optional<Shown> ours = decoded(sixelImage(picture));
  ASSERT_TRUE(ours.has_value()) << "libsixel cannot decode our image";
  EXPECT_TRUE(sameShown(*ours, standardColours(picture), percentLevels)) << "against the picture";
  if (!asLibsixelShowsIt) return;
  const std::optional<Shown> theirs = decoded(libsixelImage(picture));
  ASSERT_TRUE(theirs.has_value()) << "libsixel cannot decode its own image";
  EXPECT_TRUE(sameShown(*ours, *theirs, 0)) << "against libsixel's encoder";
}

IndexedPicture pictureOf(int width, int height, const std::function<int(int, int)>& colourAt) {
  IndexedPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.indices.push_back(static_cast<std::uint8_t>(colourAt(x, y)));
  }
  return picture;
}

// A graph as the program draws it: the snapshot of a whole run on a damped
// sine, markers and lines in bright white on black.
const Vga& drawnGraph() {
  static const Vga graph = [] {
    testing::WholeRunOptions options;
    options.workingDirectory = testing::temporaryDirectory();
    std::string data;
    for (int i = 0; i <= 80; ++i) {
      const double x = i / 4.0;
      data += std::to_string(i) + "," +
              std::to_string(std::lround(1000 * std::exp(-x / 8) * std::sin(x))) + "\r\n";
    }
    testing::writeFile(options.workingDirectory + "/graph.dat", data);
    options.arguments = {"graph.dat"};
    const testing::WholeRun run = testing::runPairplot(options);
    const std::string png = testing::readWholeFile(run.snapshotPath);
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> indices =
        testing::decodePngIndices({png.begin(), png.end()}, width, height);
    Vga vga;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        vga.setPixel(x, y, indices[static_cast<std::size_t>(y * width + x)]);
    }
    return vga;
  }();
  return graph;
}

// Runs of one colour after another, of each length about the shortest that
// is sent as a repeat and of two, three and four digits; nine rows, the
// odd ones in a neighbouring colour (the lowest bit flipped), so that a
// column's sixel is neither empty nor full.
IndexedPicture runsOfEveryLength() {
  std::vector<std::uint8_t> row;
  int colour = 0;
  for (const int length : {1, 2, 3, 4, 5, 9, 10, 11, 99, 100, 101, 999, 1000, 1001}) {
    row.insert(row.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(colour));
    colour = (colour + 5) % 16;
  }
  const int width = static_cast<int>(row.size());
  return pictureOf(width, 9,
                   [&row](int x, int y) { return row[static_cast<std::size_t>(x)] ^ (y & 1); });
}

// libsixel's encoder starts a picture of fewer than six rows with '-', so
// that it is drawn a band below its place (decoded, six rows of nothing
// above it): that one is compared with the picture only.
TEST(SixelEncoder, LibsixelDecodesThePictureAsFromItsOwnEncoder) {
  ASSERT_TRUE(drawnGraph().anyLit()) << "the run drew no graph";
  struct Case {
    const char* name;
    IndexedPicture picture;
    bool asLibsixelShowsIt = true;
  };
  const Case cases[] = {
      {"the graph at 640 x 480", fittedPicture(drawnGraph(), {640, 480})},
      {"the graph at 636 x 477, half a band at the foot", fittedPicture(drawnGraph(), {636, 477})},
      {"the graph at 132 x 99", fittedPicture(drawnGraph(), {132, 99})},
      {"the graph at 4 x 3", fittedPicture(drawnGraph(), {4, 3}), false},
      {"all sixteen colours in diagonal stripes",
       pictureOf(50, 20, [](int x, int y) { return (x + y) / 2 % 16; })},
      {"runs of every length", runsOfEveryLength()},
      {"alternating pixels, no runs",
       pictureOf(31, 13, [](int x, int y) { return (x + y) % 2 * 14; })},
      {"all background", pictureOf(640, 480, [](int, int) { return 0; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectShown(c.picture, c.asLibsixelShowsIt);
  }
}

// Eight by seven: two bands, the second of one row. Colours absent from a
// band are left out, and so are the empty columns after a colour's last;
// runs of four and more are repeats, of three not.
TEST(SixelEncoder, SmallPictureCharacterByCharacter) {
  const IndexedPicture picture = pictureOf(8, 7, [](int x, int y) {
    if (y == 6) return x == 0 ? 2 : 0;
    return x < 4 ? 15 : x < 7 ? 1 : 0;
  });
  const std::string palette =
      "#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0#3;2;0;67;67#4;2;67;0;0#5;2;67;0;67#6;2;67;33;0"
      "#7;2;67;67;67#8;2;33;33;33#9;2;33;33;100#10;2;33;100;33#11;2;33;100;100"
      "#12;2;100;33;33#13;2;100;33;100#14;2;100;100;33#15;2;100;100;100";
  EXPECT_EQ(sixelImage(picture), "\x1bPq\"1;1;8;7" + palette +
                                     "#0!7?~$#1!4?~~~$#15!4~"
                                     "-#0?!7@$#2@"
                                     "\x1b\\");
}

TEST(SixelEncoder, NoPixelsNoImage) {
  EXPECT_EQ(sixelImage({}), "");
  EXPECT_EQ(sixelImage({5, 0, {}}), "");
}

}  // namespace
}  // namespace pairplot
