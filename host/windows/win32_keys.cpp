/*
 * Decides what a window's key messages amount to: the code of a typed UTF-16 unit, and whether a
 * virtual key counts without a character.
 */
#include "host/windows/win32_keys.hpp"

#include <windows.h>

#include "host/window/window_keys.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

std::optional<std::uint8_t> codeOfTypedCharacter(wchar_t character) {
  // U+1F600 comes as D83D, then DE00: nothing for the first, 0 for the second, so the pair makes
  // one key.
  if (character >= 0xD800 && character < 0xDC00) return std::nullopt;
  if (character >= 0xDC00 && character < 0xE000) return 0;
  // The control codes and ASCII are their own codes.
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  // No surrogate gets here, so the unit converts alone: U+00E9 becomes the bytes C3 A9.
  return pcCodeOfCharacter(narrowText(std::wstring_view(&character, 1), CP_UTF8));
}

bool isKeyWithoutCharacter(unsigned virtualKey, bool typesCharacter) {
  if (typesCharacter) return false;
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_PROCESSKEY:
    case VK_PACKET:
      return false;
    default:
      return true;
  }
}

}  // namespace pairplot
