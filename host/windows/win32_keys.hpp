#pragma once
// What the keys typed into a Win32 window mean for the PC's keyboard (the
// console's key records are read with isKeyWithoutCharacter too). A key
// that types a character arrives as WM_CHAR with its UTF-16 code; the code
// the BIOS would hand over is that character in the PC's character set
// (Return 13, Escape 27, Backspace 8, Tab 9, Ctrl+letter 1..26 arrive so
// too). A key without a character (an arrow, a function key) arrives only
// as WM_KEYDOWN, and stands for 0.
#include <cstdint>
#include <optional>

namespace pairplot {

// The PC code of a typed UTF-16 code unit: the character in code page 437,
// 0 for one it lacks; nothing for the first half of a surrogate pair (the
// second half stands for the character).
std::optional<std::uint8_t> codeOfTypedCharacter(wchar_t character);

// Whether a WM_KEYDOWN of this virtual key gives a key of its own, one
// without a character: not for keys that type one (their WM_CHAR follows),
// nor for keys that are not keys alone (Shift, Ctrl, Alt, the lock keys,
// the Windows keys).
bool isKeyWithoutCharacter(unsigned virtualKey, bool typesCharacter);

}  // namespace pairplot
