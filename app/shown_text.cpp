/*
 * Rewrites bytes as text for messages and commands, walking each string and building a new one.
 * quotedLine and shownName share the escape writer, but quotedLine judges each byte alone, while
 * shownName first tries to take a whole UTF-8 sequence. shellWord only adds quoting and leaves the
 * other bytes unchanged.
 */
#include "app/shown_text.hpp"

#include <array>
#include <cstdint>

namespace pairplot {

namespace {

void appendEscape(std::string& out, unsigned char byte) {
  constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                     '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 0x0F];
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The length of the UTF-8 sequence at `at` that stands for a character a
// terminal prints (not a C1 control), or 0.
std::size_t printableUtf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // C0 and C1 are left out because they could only begin overlong forms; leads above F4 would pass
  // 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // Without this check the loop would read past a name cut inside a sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  // Refuses overlong forms (E0 80 80 gives 0, below 0x800) and surrogates.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // the C1 controls
  return length;
}

}  // namespace

std::string quotedLine(std::string_view bytes, bool cut) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (isControl(byte) || byte > 127) {
      appendEscape(out, byte);
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  out += '"';
  if (cut) out += "...";
  return out;
}

std::string shownName(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x80) {
      if (isControl(byte)) {
        appendEscape(out, byte);
      } else {
        out += name[at];
      }
      ++at;
      continue;
    }
    if (const std::size_t length = printableUtf8Length(name, at); length != 0) {
      out.append(name.substr(at, length));
      at += length;
    } else {
      appendEscape(out, byte);
      // Steps one byte only, so that a valid character right after a broken one is still found.
      ++at;
    }
  }
  return out;
}

std::string shellWord(std::string_view name) {
  if (name.empty()) return "''";
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789._/+,:@%=-") == std::string_view::npos;
  if (plain && name.front() != '-') return std::string(name);
  // The ./ keeps a command from reading a leading dash as an option: -a becomes ./'-a'.
  std::string out = name.front() == '-' ? "./'" : "'";
  for (const char c : name) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so they close, an escaped quote follows and
      // they open again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace pairplot
