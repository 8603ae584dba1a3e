#pragma once
// The VGA picture as a PNG file's bytes: 640 x 480, a palette image in the
// standard 16 colours, four bits a pixel.
//
// Making one takes memory, which the system may refuse, and the encoder may
// fail: a failure is a result, never an empty file's bytes nor the
// library's own lines on standard error.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot {

struct EncodedPng {
  std::vector<std::uint8_t> bytes;
  // Why no PNG was made, in the words of the system's reasons ("Cannot
  // allocate memory"); empty when it was.
  std::string failure;
  bool made() const { return failure.empty(); }
};

EncodedPng encodePng(const Vga& vga);

// Any picture of colour indices 0..15 (row by row) in the same palette, for
// pictures shown smaller than the screen.
EncodedPng encodeIndexedPng(std::span<const std::uint8_t> indices, int width, int height);

// Each host room's encoder (host/posix with libpng, host/windows with WIC),
// for indices whose size encodeIndexedPng has checked; it may throw
// std::bad_alloc, which encodeIndexedPng turns into its reason.
EncodedPng encodeCheckedIndexedPng(std::span<const std::uint8_t> indices, int width, int height);

}  // namespace pairplot
