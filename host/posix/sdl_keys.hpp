#pragma once
// What the keys typed into the SDL window mean for the PC's keyboard: the
// character code the BIOS would hand the program. Keys that produce text
// arrive from SDL twice, as a key-down event and then as a text event; the
// text gives the code (host/window/window_keys.hpp). Keys without text
// (Return, Escape, Ctrl+letter, the function keys, ...) are known only from
// their key-down event.
#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pairplot {

// The code a key-down event stands for when no text follows it: Return 13,
// Escape 27, Backspace 8, Tab 9, Ctrl+letter 1..26, every other key 0.
// Nothing for keys that are not keys on their own (Shift, Ctrl, Alt, the
// lock keys) or that the keyboard layout left unknown (a dead accent key,
// whose character comes later as text).
std::optional<std::uint8_t> keyDownCode(SDL_Keycode key, std::uint16_t modifiers);

// Ctrl+C and Ctrl+Break: in the window as at a terminal, the interrupt, not
// a key.
bool isInterruptKey(const SDL_Event& event);

// Turns a batch of events, as SDL delivered them, into character codes in the
// order typed. Events other than keys are skipped.
std::vector<std::uint8_t> keyCodesOf(std::span<const SDL_Event> events);

}  // namespace pairplot
