#include "host/files/file_signs.hpp"

#include <algorithm>
#include <cstring>

namespace pairplot {

namespace {

// UTF-16 text of the characters a data file holds (digits, signs, blanks,
// line ends) has a zero byte in every character, all on the same side.
// A few characters are enough to tell; a stray zero is not.
bool looksLikeUtf16(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return true;
  }
  const std::size_t looked = std::min<std::size_t>(bytes.size(), 512) & ~std::size_t{1};
  if (looked < 8) return false;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < looked; i += 2) {
    if (bytes[i] == 0) ++evenZeros;
    if (bytes[i + 1] == 0) ++oddZeros;
  }
  const std::size_t characters = looked / 2;
  const auto nearlyAll = [characters](std::size_t zeros) { return zeros * 10 >= characters * 9; };
  return (nearlyAll(oddZeros) && evenZeros == 0) || (nearlyAll(evenZeros) && oddZeros == 0);
}

bool holds(std::span<const std::uint8_t> bytes, std::uint8_t byte) {
  return !bytes.empty() && std::memchr(bytes.data(), byte, bytes.size()) != nullptr;
}

}  // namespace

FileSigns signsOf(std::span<const std::uint8_t> firstBytes) {
  FileSigns signs;
  signs.utf16 = looksLikeUtf16(firstBytes);
  signs.utf8ByteOrderMark = firstBytes.size() >= 3 && firstBytes[0] == 0xEF &&
                            firstBytes[1] == 0xBB && firstBytes[2] == 0xBF;
  signs.lineFeedsOnly = holds(firstBytes, '\n') && !holds(firstBytes, '\r');
  return signs;
}

}  // namespace pairplot
