// Bytes from the terminal's keyboard become PC key codes.
#include "host/terminal/terminal_keys.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

using Keys = std::vector<std::uint8_t>;

// A new decoder for each call keeps bytes held from one case out of the next. The flush settles
// whatever the feed left open: a lone "\x1b" gives no key until then, and becomes 27 only because
// nothing follows it.
Keys decode(const std::string& bytes) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed(bytes, keys);
  decoder.flush(keys);
  return keys;
}

TEST(KeyDecoder, BytesToKeyCodes) {
  struct Case {
    const char* what;
    std::string bytes;
    Keys keys;
  };
  // Each special key gives a single 0 however many bytes it took, so the five bytes of "\x1b[15~"
  // become one 0 and the 'x' after them stays a key of its own.
  const Case cases[] = {
      {"letters", "aZ", {'a', 'Z'}},
      {"Enter in raw mode", "\r", {13}},
      {"Backspace sends DEL", "\x7f", {8}},
      {"Ctrl-A", "\x01", {1}},
      {"arrow key", "\x1b[A", {0}},
      {"arrow in application mode", "\x1bOA", {0}},
      {"F5 then a letter", "\x1b[15~x", {0, 'x'}},
      {"shifted F3 with parameters", "\x1b[1;2R", {0}},
      {"Alt with a letter", "\x1bx", {0}},
      {"lone Escape", "\x1b", {27}},
      {"Escape twice", "\x1b\x1b", {27, 27}},
      {"Escape then an arrow", "\x1b\x1b[B", {27, 0}},
      {"a letter with a code page 437 glyph", "\xc3\xa9", {130}},
      {"block graphics", "\xe2\x96\x88", {219}},
      {"a character the PC lacks", "\xe2\x82\xac", {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  // An escape may be the Escape key or the start of a sequence, so it is held until more bytes or
  // a flush decide.
  EXPECT_TRUE(decoder.pending());
  decoder.feed("[2", keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed("~q", keys);
  EXPECT_EQ(keys, (Keys{0, 'q'}));
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, UnfinishedSequenceFlushedAsOneSpecialKey) {
  KeyDecoder decoder;
  Keys keys;
  decoder.feed("\x1b[1;", keys);
  // The open sequence becomes one 0, not Escape followed by '[', '1' and ';' as typed characters.
  decoder.flush(keys);
  EXPECT_EQ(keys, (Keys{0}));
}

}  // namespace
}  // namespace pairplot
