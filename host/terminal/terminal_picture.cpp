/*
 * Picks a cell's pixel size from the first believable source, and separately turns bytes into
 * padded base64 text without line breaks.
 */
#include "host/terminal/terminal_picture.hpp"

#include <algorithm>
#include <array>

namespace pairplot {

PixelSize cellPixelsOf(const TerminalSize& size, const std::optional<PixelSize>& answered) {
  // Over ssh and in some emulators the pixel fields are 0, or copies of the
  // cell counts.
  if (size.columns > 0 && size.rows > 0 && size.pixelWidth >= 2 * size.columns &&
      size.pixelHeight >= 4 * size.rows) {
    // The checks above keep the result at least 2 by 4 pixels; a remainder is dropped, so 1285
    // pixels over 80 columns give 16.
    return {size.pixelWidth / size.columns, size.pixelHeight / size.rows};
  }
  if (answered && answered->width > 0 && answered->height > 0) return *answered;
  return assumedCellPixels;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three, the exact output length: 4 bytes give 8 characters, none
  // give an empty string.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned group =
        (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(group >> shift) & 63u];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero bits: a lone 0x4D becomes TQ==, while two left-over bytes take
    // one = only.
    unsigned group = unsigned{bytes[i]} << 16;
    if (rest == 2) group |= unsigned{bytes[i + 1]} << 8;
    out += alphabet[(group >> 18) & 63u];
    out += alphabet[(group >> 12) & 63u];
    out += rest == 2 ? alphabet[(group >> 6) & 63u] : '=';
    out += '=';
  }
  return out;
}

}  // namespace pairplot
