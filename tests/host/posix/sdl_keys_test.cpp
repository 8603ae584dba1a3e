// SDL's key events in the window become the character codes the PC's
// keyboard would hand the program.
#include "host/posix/sdl_keys.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace pairplot {
namespace {

// Zeroing the whole event first leaves the fields not set here at 0, so a row depends only on the
// key and the modifiers it names.
SDL_Event keyDown(SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event keyUp(SDL_Keycode key) {
  SDL_Event event = keyDown(key);
  event.type = SDL_KEYUP;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds; the last byte stays 0 from the
  // initialisation, so even a text that is cut short ends properly.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event windowEvent(std::uint8_t what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// A Ctrl+letter gives the letter's place in the alphabet, whichever Ctrl is held and with or
// without Shift: A is 1, C is 3, Z is 26.
TEST(SdlKeys, KeyDownCodes) {
  struct Row {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    // There are two kinds of "no character": 0 is a key press that has no code of its own, while
    // nullopt is no key press at all, as for a modifier, a lock key or a dead accent.
    std::optional<std::uint8_t> code;
  };
  const Row rows[] = {
      {"Return", SDLK_RETURN, KMOD_NONE, 13},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, 13},
      {"Escape", SDLK_ESCAPE, KMOD_NONE, 27},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, 8},
      {"Tab", SDLK_TAB, KMOD_NONE, 9},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, 1},
      {"Ctrl+Z (right Ctrl)", SDLK_z, KMOD_RCTRL, 26},
      {"Ctrl+Shift+C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 3},
      {"plain letter: its text decides", SDLK_a, KMOD_NONE, 0},
      {"Ctrl+digit has no control code", SDLK_1, KMOD_LCTRL, 0},
      {"F1", SDLK_F1, KMOD_NONE, 0},
      {"cursor up", SDLK_UP, KMOD_NONE, 0},
      {"Delete", SDLK_DELETE, KMOD_NONE, 0},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, std::nullopt},
      {"Alt alone", SDLK_LALT, KMOD_LALT, std::nullopt},
      {"AltGr alone", SDLK_MODE, KMOD_NONE, std::nullopt},
      {"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
      {"Num Lock", SDLK_NUMLOCKCLEAR, KMOD_NONE, std::nullopt},
      {"dead accent (unknown to the layout)", SDLK_UNKNOWN, KMOD_NONE, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(keyDownCode(row.key, row.modifiers), row.code) << row.name;
  }
}

// A key-down of code 0 waits for the text event after it: a, then "a", gives the single code 97,
// not 0 and 97. If another key or the end of the batch comes first, the 0 itself is the result, so
// F1 and F2 give 0, 0. A code other than 0 stands, and text after it adds a code of its own (13,
// 120). Text beyond ASCII becomes its code page 437 byte: é is 0x82, ü is 0x81.
TEST(SdlKeys, EventSequences) {
  struct Row {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::uint8_t> codes;
  };
  const Row rows[] = {
      {"a letter counts once, with the code of its text",
       {keyDown(SDLK_a), text("a"), keyUp(SDLK_a)},
       {97}},
      {"Shift+a",
       {keyDown(SDLK_LSHIFT, KMOD_LSHIFT), keyDown(SDLK_a, KMOD_LSHIFT), text("A")},
       {65}},
      {"a key without text gives 0", {keyDown(SDLK_F5), keyUp(SDLK_F5)}, {0}},
      {"a key without text at the end of the batch", {keyDown(SDLK_LEFT)}, {0}},
      {"Return, then a letter", {keyDown(SDLK_RETURN), keyDown(SDLK_b), text("b")}, {13, 98}},
      {"Ctrl+C, no text", {keyDown(SDLK_LCTRL, KMOD_LCTRL), keyDown(SDLK_c, KMOD_LCTRL)}, {3}},
      {"two keys without text in a row", {keyDown(SDLK_F1), keyDown(SDLK_F2)}, {0, 0}},
      {"Return is never replaced by text", {keyDown(SDLK_RETURN), text("x")}, {13, 120}},
      {"a dead key, then the composed character",
       {keyDown(SDLK_UNKNOWN), keyDown(SDLK_e), text("é")},
       {0x82}},
      {"text without a key-down (an input method)", {text("ü")}, {0x81}},
      {"auto-repeat counts each time",
       {keyDown(SDLK_x), text("x"), keyDown(SDLK_x), text("x")},
       {120, 120}},
      {"other events are not keys", {windowEvent(SDL_WINDOWEVENT_EXPOSED), keyUp(SDLK_a)}, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(keyCodesOf(row.events), row.codes) << row.name;
  }
}

// Ctrl+C and Ctrl+Break are the interrupt in the window, as at a terminal.
TEST(SdlKeys, InterruptKeys) {
  EXPECT_TRUE(isInterruptKey(keyDown(SDLK_c, KMOD_LCTRL)));
  // The right Ctrl counts like the left, and Shift held as well changes nothing.
  EXPECT_TRUE(isInterruptKey(keyDown(SDLK_c, KMOD_RCTRL | KMOD_LSHIFT)));
  EXPECT_TRUE(isInterruptKey(keyDown(SDLK_PAUSE, KMOD_LCTRL)));
  // Without Ctrl both keys are ordinary ones, and Ctrl with another letter is that letter's
  // control code.
  EXPECT_FALSE(isInterruptKey(keyDown(SDLK_c)));
  EXPECT_FALSE(isInterruptKey(keyDown(SDLK_PAUSE)));
  EXPECT_FALSE(isInterruptKey(keyDown(SDLK_d, KMOD_LCTRL)));
  EXPECT_FALSE(isInterruptKey(keyUp(SDLK_c)));
}

}  // namespace
}  // namespace pairplot
