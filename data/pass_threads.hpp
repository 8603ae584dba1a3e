#pragma once
// How many threads read a large disk file in each pass, and what counts as
// large. One thread is the plain way: every line read in turn.
#include <cstdint>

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

  static constexpr unsigned partsPerThread = 4;
  static constexpr std::uint64_t shortestPart = std::uint64_t{256} << 10;

  bool parallel() const { return threads > 1; }
  std::uint64_t partLengthFor(std::uint64_t size) const {
    if (partLength != 0) return partLength;
    const std::uint64_t parts = std::uint64_t{threads} * partsPerThread;
    const std::uint64_t even = (size + parts - 1) / parts;
    return even > shortestPart ? even : shortestPart;
  }
};

}  // namespace pairplot
