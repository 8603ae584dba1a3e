#pragma once
// The picture as a terminal shows it: the space it may take, the whole-number
// factor by which a picture too large for it shrinks, and the shrunken
// picture itself, in which a pixel takes the highest colour index of the
// block it stands for, so that no lit pixel (a one-pixel line) disappears.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_query.hpp"
#include "platform/vga.hpp"

namespace pairplot {

// A cell's size in pixels when the terminal does not tell.
inline constexpr PixelSize assumedCellPixels{8, 16};

// The terminal driver's window size in pixels when it looks real, else the
// terminal's own answer, else the assumption.
PixelSize cellPixelsOf(const TerminalSize& size, const std::optional<PixelSize>& answered);

// The smallest whole number k for which the picture, k x k pixels to one,
// fits in width x height (1 when it fits as it is).
int reductionFactor(int width, int height);

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // row by row
};

IndexedPicture reducePicture(const Vga& vga, int factor);

std::string base64Encode(std::span<const std::uint8_t> bytes);

}  // namespace pairplot
