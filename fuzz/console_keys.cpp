// The Windows console's key records handed on as a terminal's bytes, read as
// the console device reads them: records made from the fuzzer's bytes (keys
// pressed and let go, with any character, virtual key, repeat count and
// control keys; both halves of a character beyond 16 bits, or one alone;
// resizes and other events), taken in reads of 1 to 64 records, their
// characters made UTF-8 and decoded by the terminal's key decoder, with a
// pause after some reads. Checked:
// - each record alone: a key let go, a key that is no key alone and any
//   other event give nothing; a key pressed gives the same characters once
//   for each repeat: its character (after Escape for Alt without Ctrl,
//   unless the console is in its terminal input mode), Escape for Escape,
//   and for a key without a character a sequence of its own. Decoded alone,
//   one press is one key: an ASCII character its own code, Escape 27, a key
//   without a character or Alt with an ASCII character 0 (Alt with Escape or
//   with a character beyond ASCII gives a key at least: Escape and what
//   follows it read as a terminal's);
// - the reads: whatever their lengths, their characters together are every
//   record's characters, but for a first half still waiting for its second
//   at the end; no read's characters end in the first half of a pair that
//   the next read completes, so the reads' UTF-8 is the UTF-8 of all their
//   characters together; a read tells of a resize
//   exactly when one of its records is one;
// - the keys: some key is decoded exactly when some character came, and
//   after the last read and a pause the decoder holds nothing back.
// Windows builds read the system's own records and conversions; elsewhere
// the target is built against the stand-in of fuzz/windows_stand_in/.
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "host/windows/console_keys.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot::fuzzing {
namespace {

constexpr wchar_t escape = L'\x1b';
// The most records the console device takes in one read.
constexpr std::size_t readLimit = 64;

// The keys that are no key alone: the shifts, the locks, the Windows keys,
// and those that stand for characters typed another way.
constexpr std::array<WORD, 17> notKeysAlone{
    VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL,    VK_LCONTROL, VK_RCONTROL,
    VK_MENU,  VK_LMENU,  VK_RMENU,  VK_CAPITAL,    VK_NUMLOCK,  VK_SCROLL,
    VK_LWIN,  VK_RWIN,   VK_APPS,   VK_PROCESSKEY, VK_PACKET};
constexpr std::array<WORD, 6> otherEvents{MOUSE_EVENT, MENU_EVENT, FOCUS_EVENT, 0, 0x20, 0xFFFF};

bool isFirstHalf(wchar_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

bool isNotKeyAlone(WORD virtualKey) {
  return std::find(notKeysAlone.begin(), notKeysAlone.end(), virtualKey) != notKeysAlone.end();
}

struct Record {
  INPUT_RECORD record{};
  bool readEnds = false;  // the read that takes it ends after it
  bool pauseAfter = false;
};

INPUT_RECORD keyRecord(bool down, WORD repeat, WORD virtualKey, wchar_t character, DWORD state) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

WORD takeVirtualKey(ByteReader& in) {
  const auto choice = in.take<std::uint8_t>();
  switch (choice & 3u) {
    case 0:
      return VK_ESCAPE;
    case 1:
      return notKeysAlone[(choice >> 2) % notKeysAlone.size()];
    case 2:
      return (choice & 4u) != 0 ? VK_UP : VK_F5;
    default:
      return in.take<std::uint8_t>();
  }
}

WORD takeRepeat(ByteReader& in, unsigned choice) {
  constexpr std::array<WORD, 7> repeats{1, 1, 1, 0, 2, 3, 5};
  if (choice < repeats.size()) return repeats[choice];
  return static_cast<WORD>(in.take<std::uint8_t>() % 40u);
}

// The records, one or two (a character in two halves) an operation.
std::vector<Record> recordsOf(ByteReader& in) {
  std::vector<Record> records;
  while (!in.empty()) {
    const auto op = in.take<std::uint8_t>();
    const auto flow = in.take<std::uint8_t>();
    const auto add = [&](const INPUT_RECORD& record) {
      records.push_back({record, (flow & 1u) != 0, (flow & 2u) != 0});
    };
    const unsigned kind = op & 7u;
    if (kind == 7) {
      INPUT_RECORD other{};
      other.EventType =
          (op & 8u) != 0 ? WINDOW_BUFFER_SIZE_EVENT : otherEvents[(op >> 4) % otherEvents.size()];
      add(other);
      continue;
    }
    const bool down = (op >> 3 & 3u) != 0;
    const WORD repeat = takeRepeat(in, op >> 5);
    const WORD virtualKey = takeVirtualKey(in);
    const auto state = static_cast<DWORD>(in.take<std::uint8_t>() | (flow & 4u) << 6);
    const auto make = [&](wchar_t character) {
      add(keyRecord(down, repeat, virtualKey, character, state));
    };
    switch (kind) {
      case 0:
        make(0);
        break;
      case 1:
        make(static_cast<wchar_t>(in.take<std::uint8_t>() & 0x7Fu));
        break;
      case 2:
        make(static_cast<wchar_t>(in.take<std::uint16_t>()));
        break;
      case 3:
        make(static_cast<wchar_t>(0x80u + in.take<std::uint8_t>()));
        break;
      case 4: {
        // A character beyond 16 bits: its two halves, one record each.
        const auto bits = in.take<std::uint16_t>();
        make(static_cast<wchar_t>(0xD800u + (bits & 0x3FFu)));
        make(static_cast<wchar_t>(0xDC00u + (bits >> 6)));
        break;
      }
      case 5:
        make(static_cast<wchar_t>(0xD800u + in.take<std::uint8_t>() * 4u));
        break;
      default:
        make(static_cast<wchar_t>(0xDC00u + in.take<std::uint8_t>() * 4u));
        break;
    }
  }
  return records;
}

std::vector<std::uint8_t> keysOf(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<std::uint8_t> keys;
  decoder.feed(bytes, keys);
  decoder.flush(keys);
  return keys;
}

bool altWithoutCtrl(DWORD state) {
  return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
         (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
}

// One record's characters, and what they decode to on their own.
void checkRecord(const INPUT_RECORD& record, bool terminalInput) {
  const std::wstring typed = typedCharacters(record, terminalInput);
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  if (record.EventType != KEY_EVENT || !key.bKeyDown) {
    PAIRPLOT_FUZZ_CHECK(typed.empty());
    return;
  }
  const std::size_t presses = std::max<std::size_t>(key.wRepeatCount, 1);
  PAIRPLOT_FUZZ_CHECK(typed.size() % presses == 0);
  const std::wstring one = typed.substr(0, typed.size() / presses);
  for (std::size_t press = 1; press < presses; ++press) {
    PAIRPLOT_FUZZ_CHECK(typed.compare(press * one.size(), one.size(), one) == 0);
  }
  const wchar_t character = key.uChar.UnicodeChar;
  if (character == 0 && key.wVirtualKeyCode != VK_ESCAPE && isNotKeyAlone(key.wVirtualKeyCode)) {
    PAIRPLOT_FUZZ_CHECK(one.empty());
    return;
  }
  const std::vector<std::uint8_t> keys = keysOf(narrowText(one, CP_UTF8));
  if (character == 0) {
    // Escape, or a key without a character.
    PAIRPLOT_FUZZ_CHECK(keys.size() == 1);
    PAIRPLOT_FUZZ_CHECK(keys[0] == (key.wVirtualKeyCode == VK_ESCAPE ? 27 : 0));
    if (key.wVirtualKeyCode == VK_ESCAPE) PAIRPLOT_FUZZ_CHECK(one == L"\x1b");
    return;
  }
  const bool alt = !terminalInput && altWithoutCtrl(key.dwControlKeyState);
  PAIRPLOT_FUZZ_CHECK(one == (alt ? std::wstring{escape, character} : std::wstring{character}));
  PAIRPLOT_FUZZ_CHECK(!keys.empty());
  if (alt) {
    if (character < 0x80 && character != escape)
      PAIRPLOT_FUZZ_CHECK(keys == std::vector<std::uint8_t>{0});
    return;
  }
  PAIRPLOT_FUZZ_CHECK(keys.size() == 1);
  if (character < 0x80) {
    const auto code = static_cast<std::uint8_t>(character == 0x7F ? 8 : character);
    PAIRPLOT_FUZZ_CHECK(keys[0] == code);
  }
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  ByteReader in(data, size);
  const bool terminalInput = (in.take<std::uint8_t>() & 1u) != 0;
  const std::vector<Record> records = recordsOf(in);

  std::wstring everyCharacter;
  for (const Record& r : records) {
    checkRecord(r.record, terminalInput);
    everyCharacter += typedCharacters(r.record, terminalInput);
  }

  // The reads, as the console device makes them.
  wchar_t heldSurrogate = 0;
  std::wstring readCharacters;
  std::string bytes;
  KeyDecoder decoder;
  std::vector<std::uint8_t> keys;
  std::size_t start = 0;
  while (start < records.size()) {
    std::size_t end = start;
    std::vector<INPUT_RECORD> batch;
    bool resize = false;
    while (end < records.size() && batch.size() < readLimit) {
      batch.push_back(records[end].record);
      resize = resize || records[end].record.EventType == WINDOW_BUFFER_SIZE_EVENT;
      if (records[end++].readEnds) break;
    }
    const ReadRecords read = charactersOfRead(batch, terminalInput, heldSurrogate);
    PAIRPLOT_FUZZ_CHECK(read.resized == resize);
    // A read ends in a first half only where the next character, held back,
    // is a first half too: it had no second half.
    if (!read.typed.empty() && isFirstHalf(read.typed.back())) {
      PAIRPLOT_FUZZ_CHECK(isFirstHalf(heldSurrogate));
    }
    PAIRPLOT_FUZZ_CHECK(heldSurrogate == 0 || isFirstHalf(heldSurrogate));
    readCharacters += read.typed;
    const std::string readBytes = narrowText(read.typed, CP_UTF8);
    bytes += readBytes;
    decoder.feed(readBytes, keys);
    if (records[end - 1].pauseAfter) decoder.flush(keys);
    start = end;
  }
  decoder.flush(keys);

  std::wstring expected = everyCharacter;
  if (!expected.empty() && isFirstHalf(expected.back())) expected.pop_back();
  PAIRPLOT_FUZZ_CHECK(readCharacters == expected);
  PAIRPLOT_FUZZ_CHECK(
      heldSurrogate ==
      (expected.size() < everyCharacter.size() ? everyCharacter.back() : wchar_t{0}));
  PAIRPLOT_FUZZ_CHECK(bytes == narrowText(expected, CP_UTF8));
  PAIRPLOT_FUZZ_CHECK(keys.empty() == bytes.empty());
  PAIRPLOT_FUZZ_CHECK(!decoder.pending());
  return 0;
}
