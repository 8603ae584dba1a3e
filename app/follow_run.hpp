#pragma once
// A followed run (PAIRPLOT_FOLLOW=1, or the word --follow before the name):
// the program runs as any run does, and while its graph waits for its key,
// the data it read are watched. Each time they change, a fresh run of the
// program is made on them as they now stand, out of sight, with its keys
// always waiting, and what it would show takes the place of what is shown:
// - its graph, drawn over the one shown and told to the display as the
//   graph of a key wait (the presenter draws it, the snapshot is written
//   again) and the screen file written again;
// - or, where it ends in a screen instead (the format screen, the error
//   report, not found), the graph's run ends as a key ends it, and the
//   program runs once more on the display, as itself, showing that screen
//   and ending the followed run as that run ends, with its status. Data
//   still arriving (a pipe that goes on) are passed over while that run of
//   them so far ends in a screen, as more may come that make a graph.
// Data that arrive before any run (standard input's pipe) are taken until a
// run of them so far draws a graph; then the graph's run is made on them.
// A run is made again at most about ten times a second; a change that
// comes during one is taken by the next. A key, the window closed or a
// signal end the followed run as any run ends; where no key can come (the
// in-memory display), only data that stop changing (a pipe that ends) or a
// signal do.
#include <chrono>
#include <functional>
#include <string>

#include "app/program_run.hpp"

namespace pairplot {

// The data a followed run watches: a file (live_data.hpp), or a pipe.
class LiveData {
 public:
  virtual ~LiveData() = default;
  // Waits at most `limit` for the data to change; whether they have changed
  // since the last run of them began.
  virtual bool changed(std::chrono::milliseconds limit) = 0;
  // A run of the data as they now stand begins.
  virtual void runBegins() = 0;
  // Whether the data may change yet.
  virtual bool goOn() const = 0;
  // Whether more are still to come: a run of those that have come that ends
  // in a screen does not end the followed run.
  virtual bool arriving() const = 0;
  // Anything that stands on the terminal about the data goes: something
  // else is about to be shown.
  virtual void beforeShowing() {}
};

// How long a followed run waits at most between looks at the data, and
// how long at least between two runs of them.
inline constexpr std::chrono::milliseconds followSlice{50};
inline constexpr std::chrono::milliseconds betweenFollowedRuns{100};
// Data still arriving before any run are first run once they have taken
// this long, a little before the line that says standard input is being
// read would appear (standard_input_notice.hpp), which the graph, where
// there is one, then replaces before it can be seen.
inline constexpr std::chrono::milliseconds firstFollowedRunAfter{900};

// The followed run of `host` on `data`. `pictureShown` is called with the
// text screen a run whose graph is shown would end with, each time a graph
// is shown: the host writes its screen file again.
RunEnd runFollowed(RunHost host, LiveData& data,
                   const std::function<void(const std::string& screen)>& pictureShown);

}  // namespace pairplot
