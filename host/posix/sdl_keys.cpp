/*
 * Turns SDL key events into one-byte character codes. keyCodesOf walks a batch in order, takes a
 * key-down's code from keyDownCode and a text event's from appendTextCodes, and holds back a 0
 * until it knows whether text follows. isInterruptKey is a separate test, applied by the caller
 * beforehand: a Ctrl+C left in the batch would come out as code 3.
 */
#include "host/posix/sdl_keys.hpp"

#include "host/window/window_keys.hpp"

namespace pairplot {
namespace {

bool isModifierOrLock(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::uint8_t> keyDownCode(SDL_Keycode key, std::uint16_t modifiers) {
  if (key == SDLK_UNKNOWN || isModifierOrLock(key)) return std::nullopt;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      break;
  }
  // SDL's letter key codes are consecutive, so Ctrl+A gives 1 and Ctrl+Z gives 26.
  if ((modifiers & KMOD_CTRL) != 0 && key >= SDLK_a && key <= SDLK_z) {
    return static_cast<std::uint8_t>(key - SDLK_a + 1);
  }
  return 0;
}

bool isInterruptKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || (event.key.keysym.mod & KMOD_CTRL) == 0) return false;
  return event.key.keysym.sym == SDLK_c || event.key.keysym.sym == SDLK_PAUSE;
}

std::vector<std::uint8_t> keyCodesOf(std::span<const SDL_Event> events) {
  std::vector<std::uint8_t> codes;
  // A key-down whose code would be 0 waits to see whether its text follows
  // (SDL queues both while handling one key press); keys with a code of
  // their own never have text.
  bool pendingKeyWithoutCode = false;
  for (const SDL_Event& event : events) {
    if (event.type == SDL_KEYDOWN) {
      // A second key-down proves the waiting key had no text, so its 0 goes out first: F1 then
      // Return gives 0, 13.
      if (pendingKeyWithoutCode) codes.push_back(0);
      pendingKeyWithoutCode = false;
      const std::optional<std::uint8_t> code =
          keyDownCode(event.key.keysym.sym, event.key.keysym.mod);
      // An empty optional is not equal to 0, so a lone Shift fails both tests and adds nothing.
      if (code == 0) {
        pendingKeyWithoutCode = true;
      } else if (code) {
        codes.push_back(*code);
      }
    } else if (event.type == SDL_TEXTINPUT) {
      pendingKeyWithoutCode = false;
      appendTextCodes(event.text.text, codes);
    }
  }
  if (pendingKeyWithoutCode) codes.push_back(0);
  return codes;
}

}  // namespace pairplot
