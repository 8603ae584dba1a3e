// PNG files through libpng: a palette image of four bits a pixel in the
// standard 16 colours.
#include "host/picture/png_writer.hpp"

#include <png.h>

#include <array>

namespace pairplot {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp /*png*/) {}

}  // namespace

std::vector<std::uint8_t> encodePng(const Vga& vga) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(Vga::width * Vga::height));
  vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
  return encodeIndexedPng(indices, Vga::width, Vga::height);
}

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> indices, int width,
                                           int height) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return out;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  const std::size_t stride = static_cast<std::size_t>(width + 1) / 2;
  std::vector<png_byte> rows(static_cast<std::size_t>(height) * stride, 0);
  std::vector<png_bytep> rowPointers(static_cast<std::size_t>(height));
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    png_bytep row = &rows[y * stride];
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const auto index =
          static_cast<png_byte>(indices[y * static_cast<std::size_t>(width) + x] & 15u);
      row[x / 2] = static_cast<png_byte>(row[x / 2] | ((x % 2 == 0) ? index << 4 : index));
    }
    rowPointers[y] = row;
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {standardPalette[i].red, standardPalette[i].green, standardPalette[i].blue};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pairplot
