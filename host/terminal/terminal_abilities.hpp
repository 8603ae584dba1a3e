#pragma once
// What the terminal can show, decided once: from what the environment says
// (TERM, the locale) and what the terminal answered at the take-over. The
// views read this decision and ask nothing themselves, so that every way of
// drawing follows one set of rules.
#include <string_view>

#include "platform/environment.hpp"

namespace pairplot {

// How the graph reaches the screen: a picture protocol, or text.
enum class PictureProtocol { kitty, sixel, iterm2, symbols };

// The characters the graph is drawn with when the terminal shows no pixels.
enum class TextDrawing {
  braille,  // 2 x 4 dots a cell: any UTF-8 terminal whose fonts have braille
  blocks,   // upper and lower half blocks, 1 x 2 a cell: the Linux console's font
  ascii,    // ' . : as the halves of a cell, for a terminal without UTF-8
};

struct TerminalAbilities {
  PictureProtocol picture = PictureProtocol::symbols;
  TextDrawing text = TextDrawing::ascii;
  // tmux sits between the program and the terminal showing its pictures:
  // they go through its passthrough, and are drawn again after tmux has
  // redrawn the pane.
  bool throughTmux = false;
  // The terminal tells the program when its pane is left and shown again
  // (focus reports), so that a picture tmux does not know of can be taken
  // away and brought back.
  bool focusReports = false;
};

// Whether the locale's character set is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set decides, as it does for the C library.
bool hasUtf8Locale(const Environment& environment);

// Braille only where UTF-8 is spoken and the terminal is not the Linux
// console, whose font has no braille but the PC's half blocks; plain ASCII
// without UTF-8.
TextDrawing chooseTextDrawing(std::string_view term, bool utf8Locale);

// On the Windows console, which takes every character (it is written in
// UTF-16): braille in Windows Terminal, whose fonts have it; half blocks in
// the console's own window, whose fonts may have only the PC's characters.
TextDrawing chooseWindowsConsoleDrawing(bool windowsTerminal);

// The Linux console (TERM linux, or one of its variants).
bool isLinuxConsole(std::string_view term);

}  // namespace pairplot
