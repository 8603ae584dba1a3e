/*
 * Turns console input records into UTF-16 text: charactersOfRead walks one read's records,
 * typedCharacters passes over all but key-down events, and oneKey picks the characters of a single
 * press. Only the caller's heldSurrogate carries over between reads, so successive reads must
 * share it.
 */
#include "host/windows/console_keys.hpp"

#include <algorithm>

#include "host/windows/win32_keys.hpp"

namespace pairplot {

namespace {

constexpr std::wstring_view keyWithoutCharacter = L"\x1b[1~";

bool altAlone(DWORD state) {
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  // Ctrl with Alt is AltGr, which types characters on many keyboards.
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  return alt && !ctrl;
}

std::wstring oneKey(const KEY_EVENT_RECORD& key, bool terminalInput) {
  if (key.uChar.UnicodeChar != 0) {
    std::wstring typed;
    if (!terminalInput && altAlone(key.dwControlKeyState)) typed += L'\x1b';
    typed += key.uChar.UnicodeChar;
    return typed;
  }
  if (key.wVirtualKeyCode == VK_ESCAPE) return L"\x1b";
  if (isKeyWithoutCharacter(key.wVirtualKeyCode, false)) return std::wstring(keyWithoutCharacter);
  return {};
}

}  // namespace

std::wstring typedCharacters(const INPUT_RECORD& record, bool terminalInput) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return {};
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const std::wstring one = oneKey(key, terminalInput);
  // The whole sequence repeats: Alt with x at count 3 gives Escape x three times outside terminal
  // input mode. A count of 0 still types once.
  std::wstring typed;
  // A key held down comes as one record with its count.
  for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) typed += one;
  return typed;
}

ReadRecords charactersOfRead(std::span<const INPUT_RECORD> records, bool terminalInput,
                             wchar_t& heldSurrogate) {
  ReadRecords read;
  for (const INPUT_RECORD& record : records) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) read.resized = true;
    read.typed += typedCharacters(record, terminalInput);
  }
  // Key releases or a resize alone leave the held half waiting.
  if (read.typed.empty()) return read;
  if (heldSurrogate != 0) read.typed.insert(read.typed.begin(), heldSurrogate);
  heldSurrogate = 0;
  // U+1F600 arrives as D83D DE00; if D83D ends the read it is held back, which can leave typed
  // empty.
  if (read.typed.back() >= 0xD800 && read.typed.back() < 0xDC00) {
    heldSurrogate = read.typed.back();
    read.typed.pop_back();
  }
  return read;
}

}  // namespace pairplot
