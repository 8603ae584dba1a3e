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

// How a picture gets from the program to the screen.
enum class PictureRoute {
  direct,  // the program's own terminal shows it (text always goes this way)
  // Wrapped for tmux's passthrough: tmux hands it on to the terminal it runs
  // in and knows nothing of it, so it is painted over at tmux's next redraw
  // of the pane and must be drawn again after.
  tmuxPassthrough,
  // Sent to tmux as it is: tmux (3.4 and later, built with sixel) takes a
  // sixel image into the pane itself, draws it on the terminal outside, and
  // draws it again whenever it redraws the pane, as it does the pane's text.
  tmuxKeeps,
  // A kitty picture uploaded through the passthrough and placed by kitty's
  // placeholder cells (kitty 0.28 and later): text that tmux keeps in the
  // pane, so that the picture hides and comes back with the pane as its
  // text does.
  tmuxCells,
};

// The characters the graph is drawn with when the terminal shows no pixels.
enum class TextDrawing {
  braille,  // 2 x 4 dots a cell: any UTF-8 terminal whose fonts have braille
  blocks,   // upper and lower half blocks, 1 x 2 a cell: the Linux console's font
  ascii,    // ' . : as the halves of a cell, for a terminal without UTF-8
};

struct TerminalAbilities {
  PictureProtocol picture = PictureProtocol::symbols;
  TextDrawing text = TextDrawing::ascii;
  PictureRoute route = PictureRoute::direct;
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
