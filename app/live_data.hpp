#pragma once
// What a run reads that may change after it has read it: a file watched
// for changes, and standard input's pipe, taken into its spool as its data
// arrive, with the line that says so while that takes long.
#include <chrono>
#include <memory>

#include "app/follow_run.hpp"
#include "app/standard_input_notice.hpp"
#include "host/files/file_watch.hpp"
#include "host/files/pipe_spool.hpp"

namespace pairplot {

// A file, followed through a watch on its path.
class WatchedFile : public LiveData {
 public:
  explicit WatchedFile(std::unique_ptr<FileWatch> watch) : watch_(std::move(watch)) {}
  bool changed(std::chrono::milliseconds limit) override;
  void runBegins() override { pending_ = false; }
  bool goOn() const override { return true; }
  bool arriving() const override { return false; }

 private:
  std::unique_ptr<FileWatch> watch_;
  bool pending_ = false;
};

// Standard input's pipe, kept in its spool as it arrives. Until the first
// bytes have come there is nothing to run.
class ArrivingPipe : public LiveData {
 public:
  ArrivingPipe(GrowingSpool& spool, StandardInputNotice& notice) : spool_(spool), notice_(notice) {}
  bool changed(std::chrono::milliseconds limit) override;
  void runBegins() override;
  bool goOn() const override { return arriving(); }
  bool arriving() const override { return spool_.isOpen() && !spool_.ended(); }
  void beforeShowing() override { notice_.takeAway(); }

 private:
  GrowingSpool& spool_;
  StandardInputNotice& notice_;
  std::uint64_t keptAtRun_ = 0;
  bool endedAtRun_ = false;
  bool run_ = false;
};

// How long one take of a pipe goes on at most while its bytes keep coming,
// before the run looks at its keys and its display again.
inline constexpr std::chrono::milliseconds pipeTakeBudget{50};

// Takes standard input's pipe into its spool to its end (or its failure),
// the notice told how it goes; the line is gone at the end.
void takeToTheEnd(GrowingSpool& spool, StandardInputNotice& notice);

}  // namespace pairplot
