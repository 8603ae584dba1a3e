#pragma once
// A presenter shows the stand-in PC to a person and feeds it keys: it says
// what the display looks like when the program starts, supplies the keyboard,
// watches the video BIOS for changes, and gives the host back its state when
// the run is over.
#include <cstdio>
#include <memory>

#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The display mode, text size, cursor and adapter found at start.
  virtual DisplayStart displayStart() = 0;
  virtual KeySource& keys() = 0;
  // Registers the presenter's observers with the PC's video BIOS.
  virtual void attach(VideoBios& video) = 0;
  // The run is over: the display has been restored; hand the host back.
  virtual void finish(VideoBios& video) = 0;
  // A window for the graph was to be opened and could not be (its line has
  // been written): an output missing where the user asked for the window.
  virtual bool windowFailed() const { return false; }
};

}  // namespace pairplot
