#pragma once
// The host settings: where the display is shown and which files the run
// leaves behind. All come from environment variables and are optional.
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.hpp"

namespace pairplot {

enum class DisplayChoice { automatic, terminal, kitty, sixel, iterm2, symbols, window, none };

struct Settings {
  DisplayChoice display = DisplayChoice::automatic;
  std::optional<std::string> snapshotPath;  // PAIRPLOT_SNAPSHOT
  std::optional<std::string> screenPath;    // PAIRPLOT_SCREEN
  // PAIRPLOT_THREADS: threads for the passes over a large file; unset, as
  // many as the processors the program may run on.
  std::optional<unsigned> threads;
  // One line each for the user about settings that could not be honoured.
  std::vector<std::string> warnings;
};

// More threads than this buy nothing and cost memory: a thread's picture and
// file buffers take about a quarter of a megabyte.
inline constexpr unsigned maxPassThreads = 64;

Settings readSettings(const Environment& environment);

}  // namespace pairplot
