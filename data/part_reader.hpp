#pragma once
// What a thread needs to read one part of the data file as the passes read
// the whole: the part shown as a file of its own, opened through the same
// data file access with an error state of its own. Errors raised while the
// part is read stay with the part: its reader gives up on it and says so.
#include <cstdint>
#include <optional>

#include "core/errors.hpp"
#include "data/chunk_plan.hpp"
#include "data/chunk_view.hpp"
#include "data/data_file.hpp"
#include "platform/keyboard.hpp"

namespace pairplot {

class PartReader {
 public:
  PartReader() : keyboard_(noKeys_), file_(view_, keyboard_, errors_) {}
  PartReader(const PartReader&) = delete;
  PartReader& operator=(const PartReader&) = delete;

  // Opens part `part` of `plan` with a fresh error state; raises as the
  // open of the data file does.
  void open(SharedReads& reads, const ChunkPlan& plan, std::size_t part) {
    PAIRPLOT_CHECK(part < plan.count());
    close();
    errors_ = ErrorState{};
    start_ = plan.startOf(part);
    view_.show(reads, start_, plan.endOf(part));
    file_.setLineEnds(plan.lineEnds);
    file_.openDataFile("PART");
  }
  // Closes the part, whatever state a raised error left it in.
  void close() {
    try {
      file_.closeAllFiles();
    } catch (const RaisedError&) {
      // The part's file holds nothing that needs closing.
    }
  }

  DataFileAccess& file() { return file_; }
  ErrorState& errors() { return errors_; }

  // Once the end test has said the part has no more lines: the file offset
  // where they stopped, and whether a byte 26 stopped them there. Nothing
  // is settled when the file turned out shorter than the part.
  struct Stop {
    bool settled = false;
    bool endMark = false;
    std::uint64_t offset = 0;
  };
  Stop stop() const {
    const std::optional<DataFileAccess::LinesEnd> end = file_.linesEnd();
    if (!end || view_.cutShort()) return {};
    return {true, end->endMark, start_ + end->offset};
  }

 private:
  // A part is never asked for a key.
  class NoKeys : public KeySource {
   public:
    void pollKeys(Keyboard& /*keyboard*/) override {}
    void waitForKeys(Keyboard& keyboard) override { keyboard.push(0); }
  };

  NoKeys noKeys_;
  Keyboard keyboard_;
  ChunkView view_;
  ErrorState errors_;
  DataFileAccess file_;
  std::uint64_t start_ = 0;
};

}  // namespace pairplot
