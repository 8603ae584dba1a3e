#pragma once
// A place that shows the 640 x 480 graphics screen while the display is in
// the graphics mode: a picture protocol on the terminal, or a desktop window.
// The terminal presenter owns one and drives it; the text screen stays where
// the presenter keeps it.
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"

namespace pairplot {

class GraphicsView {
 public:
  virtual ~GraphicsView() = default;
  // Entering the graphics mode. False when the view cannot be shown (the
  // presenter then falls back to another view).
  virtual bool open() = 0;
  // Shows the picture as it is now (also used for the periodic refresh while
  // the file is drawn, and for redraws after a resize or an expose).
  virtual void draw(const Vga& vga) = 0;
  // Leaving the graphics mode.
  virtual void close() = 0;
  // The picture is not on show for a while (the terminal's pane was left):
  // whatever the terminal keeps of it by itself, over other panes' text, is
  // taken away until the next draw.
  virtual void hide() {}
  // Waits at most timeoutMs for the view's own input (keys typed into a
  // window, the window closed) and pushes each key into the store; closing the
  // window counts as a key. Views without input of their own return at once.
  virtual void pumpEvents(Keyboard& keyboard, int timeoutMs) = 0;
};

}  // namespace pairplot
