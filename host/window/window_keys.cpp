#include "host/window/window_keys.hpp"

#include <algorithm>

#include "host/cp437.hpp"

namespace pairplot {
namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray
// continuation byte, so that broken text still moves on).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::uint8_t pcCodeOfCharacter(std::string_view utf8Character) {
  for (int code = 32; code < 256; ++code) {
    if (cp437Glyphs[static_cast<std::size_t>(code)] == utf8Character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return 0;
}

void appendTextCodes(std::string_view utf8, std::vector<std::uint8_t>& codes) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    codes.push_back(pcCodeOfCharacter(utf8.substr(at, length)));
    at += length;
  }
}

}  // namespace pairplot
