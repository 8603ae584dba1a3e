#pragma once
// What a key press read from the Windows console stands for, as the bytes a
// terminal would have sent for it, so that the terminal's key decoder reads
// the console too. In the console's terminal input mode a key comes as those
// characters already; otherwise the record names the key: a character is
// itself (Alt with it, Escape first, as a terminal sends it), Escape is the
// Escape character even where the console gives it none, and a key without
// a character (an arrow, a function key) is an escape sequence of its own,
// which the decoder takes for one key without a character.
#include <windows.h>

#include <string>

namespace pairplot {

// The characters of one input record: nothing for a key let go, a key that
// is no key alone (Shift, Ctrl, Alt, the lock keys), or another event.
std::wstring typedCharacters(const INPUT_RECORD& record, bool terminalInput);

}  // namespace pairplot
