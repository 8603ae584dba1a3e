// Typed characters become the PC character codes the keyboard would hand the
// program, in every host's window.
#include "host/window/window_keys.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(WindowKeys, TextGivesPcCharacterCodes) {
  struct Row {
    const char* utf8;
    std::vector<std::uint8_t> codes;
  };
  const Row rows[] = {
      {"a", {97}},         {"A", {65}},   {" ", {32}},   {"~", {126}}, {"é", {0x82}},
      {"ß", {0xE1}},       {"£", {0x9C}}, {"½", {0xAB}}, {"€", {0}},  // not in the PC character set
      {"⌂", {127}},         // the glyph of code 127, which is a character
      {"☺", {0}},           // the glyph of control code 1 is not a typed character
      {"ab", {97, 98}},     // an input method may commit several at once
      {"\xC3", {0}},        // a sequence cut short
      {"\xA9x", {0, 'x'}},  // a stray continuation byte, then a letter
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> codes;
    appendTextCodes(row.utf8, codes);
    EXPECT_EQ(codes, row.codes) << row.utf8;
  }
}

}  // namespace
}  // namespace pairplot
