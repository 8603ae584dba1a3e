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
  // One line each for the user about settings that could not be honoured.
  std::vector<std::string> warnings;
};

Settings readSettings(const Environment& environment);

}  // namespace pairplot
