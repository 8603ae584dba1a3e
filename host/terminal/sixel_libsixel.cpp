// The sixel image of a picture through libsixel: the picture's own indices
// and palette, no dithering.
#include <sixel.h>

#include <array>

#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

int appendSixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string encodeSixel(const IndexedPicture& picture) {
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
  // The picture's own indices and palette, with no dithering: every pixel
  // keeps its colour.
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

}  // namespace pairplot
