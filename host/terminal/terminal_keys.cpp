#include "host/terminal/terminal_keys.hpp"

#include "host/cp437.hpp"

namespace pairplot {

namespace {

constexpr char escape = '\x1b';
constexpr std::uint8_t specialKey = 0;
constexpr std::uint8_t escapeKey = 27;
constexpr std::uint8_t backspaceKey = 8;

// Bytes in a UTF-8 character starting with this byte (1 for anything else).
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

std::uint8_t cp437CodeOf(std::string_view utf8Character) {
  // Codes 1..31 and 127 are symbols on the PC's screen but control keys on a
  // keyboard; only the printable glyphs are looked up.
  for (int code = 128; code < 256; ++code) {
    if (cp437Glyphs[static_cast<std::size_t>(code)] == utf8Character) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return specialKey;
}

std::size_t KeyDecoder::keyLength() const {
  const std::string_view text(pending_);
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead == escape) {
    if (text.size() < 2) return 0;
    if (text[1] == '[') {
      for (std::size_t i = 2; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x40 && c <= 0x7E) return i + 1;
        if (c < 0x20 || c > 0x3F) return i;  // broken off: what came so far is one key
      }
      return 0;
    }
    if (text[1] == 'O') return text.size() >= 3 ? 3 : 0;
    if (text[1] == escape) return 1;  // Escape, then whatever the second one starts
    return 2;                         // Alt with a key
  }
  if (lead < 0x80) return 1;
  const std::size_t length = utf8Length(lead);
  if (length == 1) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return 0;
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
  }
  return length;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<std::uint8_t>& keys) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    const std::size_t length = keyLength();
    if (length == 0) return;
    const std::string_view key = std::string_view(pending_).substr(0, length);
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead == escape) {
      keys.push_back(length == 1 ? escapeKey : specialKey);
    } else if (lead == 0x7F) {
      keys.push_back(backspaceKey);
    } else if (lead < 0x80) {
      keys.push_back(lead);
    } else {
      keys.push_back(length == 1 ? specialKey : cp437CodeOf(key));
    }
    pending_.erase(0, length);
  }
}

void KeyDecoder::flush(std::vector<std::uint8_t>& keys) {
  if (pending_.empty()) return;
  const auto lead = static_cast<unsigned char>(pending_[0]);
  keys.push_back(lead == escape && pending_.size() == 1 ? escapeKey : specialKey);
  pending_.clear();
}

}  // namespace pairplot
