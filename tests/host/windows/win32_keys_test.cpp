// The keys typed into the Win32 window, run under wine: the characters of
// WM_CHAR as their PC codes, and which WM_KEYDOWN keys stand for 0.
#include "host/windows/win32_keys.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(Win32Keys, TypedCharactersAreTheirCodePage437Codes) {
  const struct {
    wchar_t typed;
    std::optional<std::uint8_t> code;
  } rows[] = {
      {L'a', 'a'},       {L'A', 'A'},       {L'\r', 13},
      {L'\x1b', 27},     {L'\b', 8},        {L'\t', 9},
      {L'\x01', 1},      {L'\u00e9', 0x82}, {L'\u00fc', 0x81},
      {L'\u00a3', 0x9C}, {L'\u20ac', 0},    {L'\xd83d', std::nullopt},  // a surrogate's first half
      {L'\xde00', 0},    {L'\x7f', 127},    {L'\u2302', 127},  // DEL, and the PC's glyph for it
  };
  for (const auto& row : rows) {
    EXPECT_EQ(codeOfTypedCharacter(row.typed), row.code) << static_cast<unsigned>(row.typed);
  }
}

TEST(Win32Keys, OnlyKeysThatTypeNothingAndAreKeysAloneStandForZero) {
  EXPECT_TRUE(isKeyWithoutCharacter(VK_LEFT, false));
  EXPECT_TRUE(isKeyWithoutCharacter(VK_F1, false));
  EXPECT_FALSE(isKeyWithoutCharacter('A', true));
  EXPECT_FALSE(isKeyWithoutCharacter(VK_SHIFT, false));
  EXPECT_FALSE(isKeyWithoutCharacter(VK_CONTROL, false));
  EXPECT_FALSE(isKeyWithoutCharacter(VK_CAPITAL, false));
}

}  // namespace
}  // namespace pairplot
