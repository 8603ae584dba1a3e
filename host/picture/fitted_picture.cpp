#include "host/picture/fitted_picture.hpp"

#include <algorithm>

namespace pairplot {

namespace {

// The shown row or column each of the picture's stands under, for a shown
// length below the picture's: every shown one gets at least one, since the
// step is never above 1.
std::vector<int> reducedPositions(int pictureLength, int shownLength) {
  std::vector<int> positions(static_cast<std::size_t>(pictureLength));
  for (int i = 0; i < pictureLength; ++i) {
    positions[static_cast<std::size_t>(i)] = i * shownLength / pictureLength;
  }
  return positions;
}

}  // namespace

PictureSize fittedSize(int width, int height) {
  if (width >= Vga::width && height >= Vga::height) {
    const int factor = std::min(width / Vga::width, height / Vga::height);
    return {Vga::width * factor, Vga::height * factor};
  }
  return filledSize(width, height);
}

PictureSize filledSize(int width, int height) {
  // 640 x 480 is 4 x 3 times 160.
  const int units = std::max(1, std::min(width / 4, height / 3));
  return {4 * units, 3 * units};
}

IndexedPicture fittedPicture(const Vga& vga, PictureSize size) {
  std::vector<std::uint8_t> source(Vga::width * Vga::height);
  vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(source));
  IndexedPicture picture;
  picture.width = std::max(size.width, 1);
  picture.height = std::max(size.height, 1);
  const auto shownWidth = static_cast<std::size_t>(picture.width);
  picture.indices.assign(shownWidth * static_cast<std::size_t>(picture.height), 0);
  if (picture.width >= Vga::width) {
    // Enlarged: a shown pixel shows the one under it (by a whole factor,
    // each a square block of them).
    const auto height = static_cast<std::size_t>(picture.height);
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint8_t* row = &source[y * Vga::height / height * Vga::width];
      std::uint8_t* out = &picture.indices[y * shownWidth];
      for (std::size_t x = 0; x < shownWidth; ++x) out[x] = row[x * Vga::width / shownWidth];
    }
    return picture;
  }
  const std::vector<int> columns = reducedPositions(Vga::width, picture.width);
  const std::vector<int> rows = reducedPositions(Vga::height, picture.height);
  for (int y = 0; y < Vga::height; ++y) {
    const std::uint8_t* row = &source[static_cast<std::size_t>(y) * Vga::width];
    std::uint8_t* out =
        &picture.indices[static_cast<std::size_t>(rows[static_cast<std::size_t>(y)]) * shownWidth];
    for (std::size_t x = 0; x < Vga::width; ++x) {
      std::uint8_t& shown = out[static_cast<std::size_t>(columns[x])];
      shown = std::max(shown, row[x]);
    }
  }
  return picture;
}

}  // namespace pairplot
