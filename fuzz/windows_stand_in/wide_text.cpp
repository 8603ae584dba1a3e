// The stand-in for the one text conversion of host/windows/wide_text.cpp
// that the key records need: UTF-16 to UTF-8, as WideCharToMultiByte makes
// it for CP_UTF8 without flags, each half of a surrogate pair that has no
// other half becoming U+FFFD. No other code page is needed here.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/windows/wide_text.hpp"
#include "windows.h"

namespace pairplot {

namespace {

constexpr char32_t replacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t code) {
  const auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3F));
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

std::string narrowText(std::wstring_view text, unsigned codePage) {
  if (codePage != CP_UTF8) std::abort();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i]);
    if (isHighSurrogate(unit) && i + 1 < text.size() &&
        isLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      const auto low = static_cast<char32_t>(text[++i]);
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit) || unit > 0xFFFF) {
      // Windows' wide characters are 16 bits: nothing above them comes.
      appendUtf8(out, replacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace pairplot
