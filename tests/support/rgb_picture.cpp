/*
 * Turns palette-index pictures and PPM bytes into RGB images and looks for one inside the other.
 * Indices go through the standard palette and each becomes a square of scale by scale pixels,
 * either written out as an image or compared in place against a screenshot. The search tries
 * offsets row by row and returns the first match. Searching allows each colour level a small
 * tolerance, while counting differing pixels is exact.
 */
#include "tests/support/rgb_picture.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/vga.hpp"

namespace pairplot::testing {

namespace {

// Sixel colours travel as percentages: a level may come back one or two
// steps off.
constexpr int levelTolerance = 6;

// Widened to int so the difference can be negative: 200 and 206 match, 200 and 207 do not.
bool near(std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= levelTolerance; }

// Index of the pixel's red byte, with green and blue after it: in an image 640 wide, (2, 1) is at
// (640 + 2) * 3 = 1926.
std::size_t pixelAt(const RgbImage& image, int x, int y) {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
          static_cast<std::size_t>(x)) *
         3;
}

PaletteColour colourAt(const std::vector<std::uint8_t>& indices, int width, int x, int y) {
  // Only the low four bits choose the colour, so index 17 is drawn as 1.
  return standardPalette[indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)] &
                         15u];
}

// The scaled picture must fit inside the shot at this offset; the caller's loop bounds see to
// that. Leaving at the first mismatch keeps wrong offsets cheap.
bool pictureAt(const RgbImage& shot, const std::vector<std::uint8_t>& indices, int width,
               int height, Offset at, int scale) {
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      const PaletteColour want = colourAt(indices, width, x / scale, y / scale);
      const std::size_t pixel = pixelAt(shot, at.x + x, at.y + y);
      if (!near(shot.pixels[pixel], want.red) || !near(shot.pixels[pixel + 1], want.green) ||
          !near(shot.pixels[pixel + 2], want.blue)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<RgbImage> parsePpm(const std::string& bytes) {
  std::size_t at = 0;
  // Skips blanks and # comments, then takes the run up to the next blank. At the end of the data
  // it gives an empty string, which atoi turns into 0 and the checks below refuse.
  const auto nextField = [&]() -> std::string {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (nextField() != "P6") return std::nullopt;
  RgbImage image;
  image.width = std::atoi(nextField().c_str());
  image.height = std::atoi(nextField().c_str());
  const int maxValue = std::atoi(nextField().c_str());
  // Exactly one byte is skipped, because the first pixel byte may itself have the value of a
  // blank.
  ++at;  // the single blank after the header
  if (maxValue != 255 || image.width <= 0 || image.height <= 0) return std::nullopt;
  const auto size =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
  // Truncated pixel data is refused; bytes after the last pixel are ignored.
  if (at + size > bytes.size()) return std::nullopt;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return image;
}

RgbImage scaledPalettePicture(const std::vector<std::uint8_t>& indices, int width, int height,
                              int scale) {
  RgbImage image{width * scale, height * scale, {}};
  image.pixels.reserve(static_cast<std::size_t>(image.width) *
                       static_cast<std::size_t>(image.height) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Integer division repeats each index: at scale 2, columns 0 and 1 both show index column 0.
      const PaletteColour colour = colourAt(indices, width, x / scale, y / scale);
      image.pixels.insert(image.pixels.end(), {colour.red, colour.green, colour.blue});
    }
  }
  return image;
}

std::size_t differingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height) {
    // Pictures of different sizes count as wholly different, by the larger area: 640x400 against
    // 320x200 gives 256000.
    return static_cast<std::size_t>(std::max(a.width * a.height, b.width * b.height));
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i + 2 < a.pixels.size(); i += 3) {
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
        a.pixels[i + 2] != b.pixels[i + 2]) {
      ++count;
    }
  }
  return count;
}

std::optional<Offset> findPicture(const RgbImage& shot, const std::vector<std::uint8_t>& indices,
                                  int width, int height, int searchWidth, int searchHeight,
                                  int scale) {
  if (shot.pixels.empty() || width <= 0 || height <= 0) return {};
  if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  // Both search limits are inclusive, so 0 tries a single offset on that axis. The second
  // condition keeps the picture inside the shot: one 320 wide at scale 2 in a shot 650 wide is
  // tried at 0 to 10 at most.
  for (int oy = 0; oy <= searchHeight && oy + height * scale <= shot.height; ++oy) {
    for (int ox = 0; ox <= searchWidth && ox + width * scale <= shot.width; ++ox) {
      if (pictureAt(shot, indices, width, height, {ox, oy}, scale)) return Offset{ox, oy};
    }
  }
  return {};
}

std::optional<Offset> findScreen(const RgbImage& shot, const std::vector<std::uint8_t>& indices,
                                 int searchWidth, int searchHeight, int scale) {
  // The indices must fill exactly one VGA screen, or findPicture returns nothing.
  return findPicture(shot, indices, Vga::width, Vga::height, searchWidth, searchHeight, scale);
}

// The point must lie inside the shot; levels up to the tolerance still count as black.
bool blackAt(const RgbImage& shot, int x, int y) {
  const std::size_t at = pixelAt(shot, x, y);
  return near(shot.pixels[at], 0) && near(shot.pixels[at + 1], 0) && near(shot.pixels[at + 2], 0);
}

}  // namespace pairplot::testing
