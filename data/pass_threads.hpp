#pragma once
// How many threads read a large disk file in each pass, and what counts as
// large. One thread is the plain way: every line read in turn.
#include <cstdint>

#include "core/work_pool.hpp"

namespace pairplot {

struct PassThreads {
  unsigned threads = 1;
  // Below this size the threads would cost more than they save: starting them
  // and cutting the file take about as long as reading a megabyte.
  std::uint64_t minimumFileSize = std::uint64_t{1} << 20;
  // The parts each pass is cut into, about this many bytes each; 0 chooses
  // from the file's size, several parts a thread so that a thread slowed by
  // other work on the machine holds the others up less.
  std::uint64_t partLength = 0;
  // A thread for each this many bytes of the file, up to `threads`: a thread
  // costs its start and its picture, which a megabyte of lines (a few
  // milliseconds of work a pass) pays for. 0 gives every file all of them.
  std::uint64_t bytesPerThread = std::uint64_t{1} << 20;

  // Called before each thread starts: the seam where a test makes a start
  // fail as the system may (WorkPool::BeforeStart).
  WorkPool::BeforeStart beforeThreadStart;

  static constexpr unsigned partsPerThread = 4;
  static constexpr std::uint64_t shortestPart = std::uint64_t{256} << 10;

  bool parallel() const { return threads > 1; }
  unsigned threadsFor(std::uint64_t size) const {
    if (bytesPerThread == 0) return threads;
    const std::uint64_t wanted = (size + bytesPerThread - 1) / bytesPerThread;
    return wanted < threads ? static_cast<unsigned>(wanted) : threads;
  }
  std::uint64_t partLengthFor(std::uint64_t size) const {
    if (partLength != 0) return partLength;
    const std::uint64_t parts = std::uint64_t{threadsFor(size)} * partsPerThread;
    const std::uint64_t even = (size + parts - 1) / parts;
    return even > shortestPart ? even : shortestPart;
  }
};

}  // namespace pairplot
