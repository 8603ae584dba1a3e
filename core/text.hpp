#pragma once
// Texts are byte strings in the PC character set, at most maxTextLength bytes.
// Positions in them are 1-based; 0 means "not found".
#include <cstddef>
#include <string_view>

namespace pairplot {

using Text = std::string_view;

inline constexpr std::size_t maxTextLength = 2030;

inline unsigned char byteAt(Text text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

}  // namespace pairplot
