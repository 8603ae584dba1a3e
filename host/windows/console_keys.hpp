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

#include <span>
#include <string>

namespace pairplot {

// The characters of one input record: nothing for a key let go, a key that
// is no key alone (Shift, Ctrl, Alt, the lock keys), or another event.
std::wstring typedCharacters(const INPUT_RECORD& record, bool terminalInput);

// What the records of one read of the console give.
struct ReadRecords {
  std::wstring typed;    // their characters, in the order read
  bool resized = false;  // one of them told of a change of the console's size
};

// The characters of the records of one read. A character in two halves may
// be split between two reads: the first half, when it is the last character
// of a read, is kept in `heldSurrogate` and put before the characters of the
// next read that gives any, so that every read's characters stand whole.
ReadRecords charactersOfRead(std::span<const INPUT_RECORD> records, bool terminalInput,
                             wchar_t& heldSurrogate);

}  // namespace pairplot
