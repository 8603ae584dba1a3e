#include "app/live_data.hpp"

namespace pairplot {

namespace {

// How long a take waits for the pipe between two words to the notice.
constexpr std::chrono::milliseconds noticeEvery{100};

// One take of the pipe, and the notice told of it.
void takeOnce(GrowingSpool& spool, StandardInputNotice& notice, std::chrono::milliseconds wait) {
  spool.take(wait, pipeTakeBudget);
  if (spool.isOpen() && !spool.ended()) {
    notice.waiting(spool.kept());
  } else {
    notice.takeAway();
  }
}

}  // namespace

bool WatchedFile::changed(std::chrono::milliseconds limit) {
  if (watch_->changed(limit)) pending_ = true;
  return pending_;
}

bool ArrivingPipe::changed(std::chrono::milliseconds limit) {
  if (arriving()) takeOnce(spool_, notice_, limit);
  if (spool_.kept() == 0 && arriving()) return false;
  return !run_ || spool_.kept() != keptAtRun_ || (!arriving() && !endedAtRun_);
}

void ArrivingPipe::runBegins() {
  run_ = true;
  keptAtRun_ = spool_.kept();
  endedAtRun_ = !arriving();
}

void takeToTheEnd(GrowingSpool& spool, StandardInputNotice& notice) {
  while (spool.isOpen() && !spool.ended()) takeOnce(spool, notice, noticeEvery);
  notice.takeAway();
}

}  // namespace pairplot
