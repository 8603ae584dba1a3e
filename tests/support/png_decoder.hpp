#pragma once
// The tests' own reader of the PNG files the program writes (through libpng
// on Linux, through the system's encoder on Windows): a palette image, not
// interlaced, of 1, 2, 4 or 8 bits a pixel, every chunk's CRC checked and
// every row filter undone. It shares no code with either writer, so a
// picture read back is the writer's, not the reader's agreement with itself.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pairplot::testing {

struct PalettePng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;                 // row by row, one byte a pixel
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
};

// Nothing when the bytes are not such a PNG, or are damaged.
std::optional<PalettePng> decodePalettePng(std::span<const std::uint8_t> bytes);

// Only the colour indices; empty, with width and height 0, on failure.
std::vector<std::uint8_t> decodePngIndices(const std::vector<std::uint8_t>& png, int& width,
                                           int& height);

}  // namespace pairplot::testing
