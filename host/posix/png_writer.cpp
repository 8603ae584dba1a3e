// PNG files through libpng: a palette image of four bits a pixel in the
// standard 16 colours. libpng's errors come to this file's handlers, which
// keep its words and jump back to the encoder's start; its warnings are not
// the user's business, and neither reaches standard error. Its memory comes
// through this file too, so that a refusal is known for what it is.
#include "host/picture/png_writer.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pairplot {

namespace {

// What the encoder's handlers share, with room for libpng's words that
// takes no memory from the heap when they come.
struct Encoding {
  std::vector<std::uint8_t>* out = nullptr;
  bool refusedMemory = false;
  std::array<char, 160> message{};
};

Encoding& encodingOf(png_structp png) { return *static_cast<Encoding*>(png_get_error_ptr(png)); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Encoding& encoding = encodingOf(png);
  std::strncpy(encoding.message.data(), message != nullptr ? message : "",
               encoding.message.size() - 1);
  png_longjmp(png, 1);
}

void onWarning(png_structp /*png*/, png_const_charp /*message*/) {}

png_voidp allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) static_cast<Encoding*>(png_get_mem_ptr(png))->refusedMemory = true;
  return memory;
}

void release(png_structp /*png*/, png_voidp memory) { std::free(memory); }

// The bytes go to the vector; a refusal of memory there is libpng's error
// too, raised once nothing of this frame is left to unwind.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  Encoding& encoding = encodingOf(png);
  bool refused = false;
  try {
    encoding.out->insert(encoding.out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  if (refused) {
    encoding.refusedMemory = true;
    png_error(png, "out of memory for the file's bytes");
  }
}

void noFlush(png_structp /*png*/) {}

std::string reasonOf(const Encoding& encoding) {
  if (encoding.refusedMemory) return std::strerror(ENOMEM);
  return std::string("the PNG encoder failed: ") + encoding.message.data();
}

// The rows of the picture, two pixels a byte, the left one in the high half.
std::vector<png_byte> packedRows(std::span<const std::uint8_t> indices, std::size_t width,
                                 std::size_t height, std::size_t stride) {
  std::vector<png_byte> rows(height * stride, 0);
  for (std::size_t y = 0; y < height; ++y) {
    png_bytep row = &rows[y * stride];
    for (std::size_t x = 0; x < width; ++x) {
      const auto index = static_cast<png_byte>(indices[y * width + x] & 15u);
      row[x / 2] = static_cast<png_byte>(row[x / 2] | ((x % 2 == 0) ? index << 4 : index));
    }
  }
  return rows;
}

// libpng's part, which jumps back to its start on an error. What the
// handlers change lives in the caller's frame, which the jump leaves alone;
// false with the reason in `encoding`.
bool writePng(Encoding& encoding, std::vector<png_bytep>& rowPointers, int width, int height) {
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &encoding, onError, onWarning,
                                              &encoding, allocate, release);
  if (png == nullptr) {
    encoding.refusedMemory = true;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    encoding.refusedMemory = true;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &encoding, appendBytes, noFlush);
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
  return true;
}

}  // namespace

EncodedPng encodeCheckedIndexedPng(std::span<const std::uint8_t> indices, int width, int height) {
  const auto columns = static_cast<std::size_t>(width);
  const auto lines = static_cast<std::size_t>(height);
  const std::size_t stride = (columns + 1) / 2;
  std::vector<png_byte> rows = packedRows(indices, columns, lines, stride);
  std::vector<png_bytep> rowPointers(lines);
  for (std::size_t y = 0; y < lines; ++y) rowPointers[y] = &rows[y * stride];
  EncodedPng result;
  Encoding encoding;
  encoding.out = &result.bytes;
  if (!writePng(encoding, rowPointers, width, height)) return {{}, reasonOf(encoding)};
  return result;
}

}  // namespace pairplot
