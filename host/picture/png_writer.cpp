#include "host/picture/png_writer.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace pairplot {

// What every host's encoder shares: the picture's indices taken from the
// planes, the size checked, and memory the system refuses told as a reason.
EncodedPng encodePng(const Vga& vga) {
  try {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(Vga::width * Vga::height));
    vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
    return encodeIndexedPng(indices, Vga::width, Vga::height);
  } catch (const std::bad_alloc&) {
    return {{}, std::strerror(ENOMEM)};
  }
}

EncodedPng encodeIndexedPng(std::span<const std::uint8_t> indices, int width, int height) {
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {{}, std::strerror(EINVAL)};
  }
  try {
    return encodeCheckedIndexedPng(indices, width, height);
  } catch (const std::bad_alloc&) {
    return {{}, std::strerror(ENOMEM)};
  }
}

}  // namespace pairplot
