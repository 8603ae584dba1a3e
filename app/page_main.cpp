// Pairplotter in a page: the run of one file the person picked, called by
// the page's worker through the functions of app/page_entry.hpp, at the end.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/page_entry.hpp"
#include "app/program_run.hpp"
#include "driver/run_sequence.hpp"
#include "host/picture/fitted_picture.hpp"
#include "host/web/page_display.hpp"
#include "host/web/page_files.hpp"
#include "platform/line_ends.hpp"
#include "platform/pc.hpp"

namespace pairplot {
namespace {

// Outcomes as the page names them.
const char* outcomeName(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::complete:
      return "complete";
    case RunOutcome::usageAsked:
      return "usage";
    case RunOutcome::usageForEmptyTail:
      return "usage-no-name";
    case RunOutcome::notFound:
      return "not-found";
    case RunOutcome::badFormat:
      return "format";
    case RunOutcome::errorReport:
      return "error-report";
  }
  return "";
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace

class PageRun {
 public:
  // Takes `bytes`, which the page allocated with malloc. `lineEnds` is the
  // page's choice of what ends a line, as PAIRPLOT_LINE_ENDS is the host's.
  PageRun(std::string name, std::uint8_t* bytes, std::size_t length, LineEnds lineEnds)
      : name_(std::move(name)), bytes_(bytes, &std::free), length_(length), lineEnds_(lineEnds) {}

  void run() {
    PageDisplay display;
    PageFiles files(name_, std::span<const std::uint8_t>(bytes_.get(), length_));
    // The tail is the name as it stands: a leading blank is removed by the
    // program, as one typed after the program's name would be.
    RunEnd end = runProgram({
        .display = display,
        .files = files,
        .lastOpen = [&files] { return files.lastOpen(); },
        .environment = Environment{},
        .segment = ProgramSegment{name_},
        .lineEnds = lineEnds_,
    });
    status_ = end.status;
    outcome_ = end.outcome;
    screen_ = std::move(end.screen);
    notes_ = joinedLines(end.notes);
    picture_ = display.waitingPicture();
  }

  int status() const { return status_; }
  const char* outcome() const { return outcomeName(outcome_); }
  const std::string& screen() const { return screen_; }
  const std::string& notes() const { return notes_; }
  bool hasPicture() const { return picture_.has_value(); }

  // The graph for a space of width x height pixels, four bytes a pixel
  // (red, green, blue, opaque), left in the run for the page to copy; null
  // when the run showed no graph. shown() is the size it is shown at, the
  // largest fit; drawn() the size of the pixels given: the same when the
  // picture is reduced, the picture itself when it is enlarged, which the
  // page scales into square blocks without smoothing.
  const std::uint8_t* fittedRgba(int width, int height) {
    if (!picture_) return nullptr;
    shown_ = fittedSize(width, height);
    drawn_ = shown_.width > Vga::width ? PictureSize{Vga::width, Vga::height} : shown_;
    const IndexedPicture picture = fittedPicture(*picture_, drawn_);
    rgba_.resize(picture.indices.size() * 4);
    for (std::size_t i = 0; i < picture.indices.size(); ++i) {
      const PaletteColour colour = standardPalette[picture.indices[i] & 15u];
      rgba_[4 * i] = colour.red;
      rgba_[4 * i + 1] = colour.green;
      rgba_[4 * i + 2] = colour.blue;
      rgba_[4 * i + 3] = 255;
    }
    return rgba_.data();
  }
  PictureSize shown() const { return shown_; }
  PictureSize drawn() const { return drawn_; }

 private:
  std::string name_;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes_;
  std::size_t length_;
  LineEnds lineEnds_;
  int status_ = 0;
  RunOutcome outcome_ = RunOutcome::complete;
  std::string screen_;
  std::string notes_;
  std::optional<Vga> picture_;
  std::vector<std::uint8_t> rgba_;
  PictureSize shown_;
  PictureSize drawn_;
};

}  // namespace pairplot

using pairplot::PageRun;

extern "C" {

EMSCRIPTEN_KEEPALIVE PageRun* pageRunFile(const char* name, std::size_t nameLength,
                                          std::uint8_t* bytes, std::size_t length,
                                          int anyLineEnds) {
  try {
    auto run = std::make_unique<PageRun>(
        std::string(name, nameLength), bytes, length,
        anyLineEnds != 0 ? pairplot::LineEnds::any : pairplot::LineEnds::dos);
    bytes = nullptr;
    run->run();
    return run.release();
  } catch (const std::bad_alloc&) {
    std::free(bytes);
    return nullptr;
  }
}

EMSCRIPTEN_KEEPALIVE void pageRunFree(PageRun* run) { delete run; }
EMSCRIPTEN_KEEPALIVE int pageRunStatus(const PageRun* run) { return run->status(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunOutcome(const PageRun* run) { return run->outcome(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunScreen(const PageRun* run) { return run->screen().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunNotes(const PageRun* run) { return run->notes().c_str(); }
EMSCRIPTEN_KEEPALIVE int pageRunHasPicture(const PageRun* run) { return run->hasPicture(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pageRunPicture(PageRun* run, int width, int height) {
  try {
    return run->fittedRgba(width, height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
EMSCRIPTEN_KEEPALIVE int pageRunShownWidth(const PageRun* run) { return run->shown().width; }
EMSCRIPTEN_KEEPALIVE int pageRunShownHeight(const PageRun* run) { return run->shown().height; }
EMSCRIPTEN_KEEPALIVE int pageRunDrawnWidth(const PageRun* run) { return run->drawn().width; }
EMSCRIPTEN_KEEPALIVE int pageRunDrawnHeight(const PageRun* run) { return run->drawn().height; }
}
