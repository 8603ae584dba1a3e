#pragma once
// What the keys typed into a desktop window mean for the PC's keyboard, as
// far as every host's window means the same: the character code the BIOS
// would hand the program for a typed character, and the key that closing the
// window stands for. How a host's window reports its keys is its room's.
#include <cstdint>
#include <string_view>
#include <vector>

namespace pairplot {

// The key that closing the window stands for: a key without a character.
inline constexpr std::uint8_t windowClosedKey = 0;

// The PC code of one typed character (its UTF-8 bytes): the code page 437
// code from 32 up whose glyph it is, 0 for a character the PC character set
// lacks. Codes below 32 are control codes, not characters a key types: their
// glyphs (smileys, arrows) are not taken for typed text.
std::uint8_t pcCodeOfCharacter(std::string_view utf8Character);

// The PC character codes of typed text (UTF-8): one per character, 0 for a
// character the PC character set lacks or a sequence cut short.
void appendTextCodes(std::string_view utf8, std::vector<std::uint8_t>& codes);

}  // namespace pairplot
