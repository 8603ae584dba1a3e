#pragma once
// RGB pictures as an X server shows them, and the PC's pictures of colour
// indices compared with them: exactly (a window) or within a few levels and
// anywhere in a region (a terminal emulator's pixels).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pairplot::testing {

// Three bytes a pixel, row by row; empty (0 x 0) when there is no picture.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  bool operator==(const RgbImage&) const = default;
};

// Reads a binary PPM (P6, maxval 255), comment lines in the header included.
std::optional<RgbImage> parsePpm(const std::string& bytes);

// The PC picture in the standard palette, each pixel scale x scale.
RgbImage scaledPalettePicture(const std::vector<std::uint8_t>& indices, int width, int height,
                              int scale);

// How many pixels of two pictures of one size differ (all of them if the sizes differ).
std::size_t differingPixels(const RgbImage& a, const RgbImage& b);

// Where the width x height picture of colour indices stands in the shot, its
// top left corner within searchWidth x searchHeight of the shot's, each pixel
// (a block of scale x scale) within a few levels of its palette colour;
// nothing if it is not there.
struct Offset {
  int x = 0;
  int y = 0;
};
std::optional<Offset> findPicture(const RgbImage& shot, const std::vector<std::uint8_t>& indices,
                                  int width, int height, int searchWidth, int searchHeight,
                                  int scale = 1);
// The same for the PC's 640 x 480 screen.
std::optional<Offset> findScreen(const RgbImage& shot, const std::vector<std::uint8_t>& indices,
                                 int searchWidth, int searchHeight, int scale = 1);
// Whether the shot's pixel is black, within those few levels.
bool blackAt(const RgbImage& shot, int x, int y);

}  // namespace pairplot::testing
