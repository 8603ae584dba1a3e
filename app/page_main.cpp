// Pairplotter in a page: the run of one file the person picked, called by
// the page's worker through the functions of app/page_entry.hpp, at the end.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/page_entry.hpp"
#include "app/program_run.hpp"
#include "app/shown_text.hpp"
#include "driver/run_sequence.hpp"
#include "host/picture/fitted_picture.hpp"
#include "host/web/page_display.hpp"
#include "host/web/page_files.hpp"
#include "host/web/picked_file.hpp"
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

// The page's own line when the browser stopped giving the file's bytes:
// the run went on as the program's does after a disk's read fault.
std::string refusedReadLine(const std::string& tail, std::uint64_t offset) {
  return "pairplot: " + shownName(typedName(tail)) + ": the browser would not read the file " +
         "from byte " + std::to_string(offset) +
         " on, as when a file has changed or gone since it was chosen; choose it again to draw "
         "it as it is now";
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace

// The picked file, read through the function the worker gives.
class WorkerPickedFile final : public PickedFile {
 public:
  explicit WorkerPickedFile(std::intptr_t picked) : picked_(picked) {}

  Read readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    const int bytes =
        pagePickedFileRead(picked_, static_cast<double>(offset), buffer.data(), buffer.size());
    if (bytes < 0) return {0, true};
    return {std::min(static_cast<std::size_t>(bytes), buffer.size()), false};
  }

 private:
  std::intptr_t picked_;
};

class PageRun {
 public:
  // `lineEnds` is the page's choice of what ends a line, as
  // PAIRPLOT_LINE_ENDS is the host's.
  PageRun(std::string name, std::intptr_t picked, LineEnds lineEnds)
      : name_(std::move(name)), picked_(picked), lineEnds_(lineEnds) {}

  void run() {
    PageDisplay display;
    WorkerPickedFile picked(picked_);
    PageFiles files(name_, picked);
    // The tail is the name as it stands: a leading blank is removed by the
    // program, as one typed after the program's name would be.
    RunEnd end = runProgram({
        .display = display,
        .files = files,
        .lastOpen = [&files] { return files.lastOpen(); },
        .environment = Environment{},
        .segment = ProgramSegment{name_},
        .lineEnds = lineEnds_,
        .words = NoteWords::page,
    });
    if (const auto at = files.refusedAt()) end.notes.push_back(refusedReadLine(name_, *at));
    status_ = end.status;
    outcome_ = end.outcome;
    screen_ = std::move(end.screen);
    notes_ = joinedLines(end.notes);
    programNotes_ = joinedLines(end.programNotes);
    picture_ = display.waitingPicture();
  }

  int status() const { return status_; }
  const char* outcome() const { return outcomeName(outcome_); }
  const std::string& screen() const { return screen_; }
  const std::string& notes() const { return notes_; }
  const std::string& programNotes() const { return programNotes_; }
  bool hasPicture() const { return picture_.has_value(); }

  // The graph for a space of width x height pixels, four bytes a pixel
  // (red, green, blue, opaque), left in the run for the page to copy; null
  // when the run showed no graph. shown() is the size it is shown at, the
  // largest fit; drawn() the size of the pixels given: the same when the
  // picture is reduced or filled, the picture itself when it is enlarged by
  // a whole factor, which the page scales into square blocks without
  // smoothing.
  // With `fill`, the picture takes the largest size of its shape, whole
  // factor or not, given pixel for pixel (filledSize).
  const std::uint8_t* fittedRgba(int width, int height, bool fill) {
    if (!picture_) return nullptr;
    shown_ = fill ? filledSize(width, height) : fittedSize(width, height);
    const bool wholeFactor = shown_.width >= Vga::width && shown_.width % Vga::width == 0;
    drawn_ = wholeFactor ? PictureSize{Vga::width, Vga::height} : shown_;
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
  std::intptr_t picked_;
  LineEnds lineEnds_;
  int status_ = 0;
  RunOutcome outcome_ = RunOutcome::complete;
  std::string screen_;
  std::string notes_;
  std::string programNotes_;
  std::optional<Vga> picture_;
  std::vector<std::uint8_t> rgba_;
  PictureSize shown_;
  PictureSize drawn_;
};

}  // namespace pairplot

using pairplot::PageRun;

extern "C" {

EMSCRIPTEN_KEEPALIVE PageRun* pageRunFile(const char* name, std::size_t nameLength,
                                          std::intptr_t picked, int anyLineEnds) {
  try {
    auto run = std::make_unique<PageRun>(
        std::string(name, nameLength), picked,
        anyLineEnds != 0 ? pairplot::LineEnds::any : pairplot::LineEnds::dos);
    run->run();
    return run.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

EMSCRIPTEN_KEEPALIVE void pageRunFree(PageRun* run) { delete run; }
EMSCRIPTEN_KEEPALIVE int pageRunStatus(const PageRun* run) { return run->status(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunOutcome(const PageRun* run) { return run->outcome(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunScreen(const PageRun* run) { return run->screen().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunNotes(const PageRun* run) { return run->notes().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* pageRunProgramNotes(const PageRun* run) {
  return run->programNotes().c_str();
}
EMSCRIPTEN_KEEPALIVE int pageRunHasPicture(const PageRun* run) { return run->hasPicture(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* pageRunPicture(PageRun* run, int width, int height,
                                                        int fill) {
  try {
    return run->fittedRgba(width, height, fill != 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
EMSCRIPTEN_KEEPALIVE int pageRunShownWidth(const PageRun* run) { return run->shown().width; }
EMSCRIPTEN_KEEPALIVE int pageRunShownHeight(const PageRun* run) { return run->shown().height; }
EMSCRIPTEN_KEEPALIVE int pageRunDrawnWidth(const PageRun* run) { return run->drawn().width; }
EMSCRIPTEN_KEEPALIVE int pageRunDrawnHeight(const PageRun* run) { return run->drawn().height; }
}
