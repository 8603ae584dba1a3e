#pragma once
// The graphics screen in a window on the host's desktop, as every host
// shows it: titled windowTitle, 640 x 480 at the largest whole-number scale
// that fits the desktop's usable area, in the standard palette; a window
// resized by the user shows the picture as large as fits it, centred, black
// around it, reduced without losing a lit pixel where 1:1 does not fit. Keys
// typed into the window reach the PC's keyboard as its character codes;
// Ctrl+C and Ctrl+Break are the host's interrupt, not keys; closing the
// window is a key (windowClosedKey) that stays waiting, and the window goes
// at once.
#include <memory>
#include <string>

#include "host/graphics_view.hpp"
#include "platform/environment.hpp"

namespace pairplot {

inline constexpr const char* windowTitle = "Pairplotter version 1.0";

// The largest whole-number scale at which 640 x 480 fits a usable area of
// the desktop (at least 1).
int windowScaleFor(int usableWidth, int usableHeight);

// A window for the graph on the host's desktop, not yet shown (open() shows
// it), or null with a one-line reason why there is none: the reasons are the
// host's own (no display server named, no library for windows, no desktop).
// The environment is the program's; the host room decides what of it counts.
std::unique_ptr<GraphicsView> makeDesktopWindow(const Environment& environment,
                                                std::string& whyNot);

}  // namespace pairplot
