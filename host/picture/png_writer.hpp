#pragma once
// The VGA picture as a PNG file's bytes: 640 x 480, a palette image in the
// standard 16 colours, four bits a pixel.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot {

std::vector<std::uint8_t> encodePng(const Vga& vga);

// Any picture of colour indices 0..15 (row by row) in the same palette, for
// pictures shown smaller than the screen.
std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> indices, int width,
                                           int height);

}  // namespace pairplot
