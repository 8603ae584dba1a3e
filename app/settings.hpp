#pragma once
// The host settings: where the display is shown and which files the run
// leaves behind. All come from environment variables and are optional.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "platform/line_ends.hpp"

namespace pairplot {

enum class DisplayChoice { automatic, terminal, kitty, sixel, iterm2, symbols, window, none };

// The values PAIRPLOT_DISPLAY takes, each spelled exactly so.
inline constexpr std::array<std::pair<std::string_view, DisplayChoice>, 8> displayNames{{
    {"auto", DisplayChoice::automatic},
    {"terminal", DisplayChoice::terminal},
    {"kitty", DisplayChoice::kitty},
    {"sixel", DisplayChoice::sixel},
    {"iterm2", DisplayChoice::iterm2},
    {"symbols", DisplayChoice::symbols},
    {"window", DisplayChoice::window},
    {"none", DisplayChoice::none},
}};

// The values PAIRPLOT_LINE_ENDS takes, each spelled exactly so.
inline constexpr std::array<std::pair<std::string_view, LineEnds>, 2> lineEndNames{{
    {"dos", LineEnds::dos},
    {"any", LineEnds::any},
}};

// A size as the user wrote it, and its bytes.
struct SizeSetting {
  std::uint64_t bytes = 0;
  std::string text;
};

struct Settings {
  DisplayChoice display = DisplayChoice::automatic;
  std::optional<std::string> snapshotPath;  // PAIRPLOT_SNAPSHOT
  std::optional<std::string> screenPath;    // PAIRPLOT_SCREEN
  // PAIRPLOT_THREADS: threads for the passes over a large file; unset, as
  // many as the processors the program may run on.
  std::optional<unsigned> threads;
  // PAIRPLOT_LINE_ENDS: dos, the program's own rule (CR or CR LF), unless
  // `any` lets a lone LF end a line too.
  LineEnds lineEnds = LineEnds::dos;
  // PAIRPLOT_SPOOL_LIMIT: the most a pipe's temporary copy may hold; unset,
  // it is bounded by its file system's free space alone.
  std::optional<SizeSetting> spoolLimit;
  // PAIRPLOT_FOLLOW=1: at the wait for the key, the data are watched, and
  // shown again as they change (follow_run.hpp).
  bool follow = false;
  // One line each for the user about settings that could not be honoured.
  std::vector<std::string> warnings;
};

// More threads than this buy little and cost memory: a thread's picture and
// file buffers take about a quarter of a megabyte, so that 32 threads keep
// the run within about 10 MB (64 would take 18 MB).
inline constexpr unsigned maxPassThreads = 32;

Settings readSettings(const Environment& environment);

}  // namespace pairplot
