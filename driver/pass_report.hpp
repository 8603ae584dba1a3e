#pragma once
// What the threads did in the passes over a large disk file.
#include <cstddef>

namespace pairplot {

// What the threads did in one pass pair, for the tests and for a look in a
// debugger. A part is "redone" when the lines read in turn go through it
// after the threads gave it back.
struct PassReport {
  unsigned threads = 0;        // started; 0 when every line was read in turn
  std::size_t parts = 0;       // the parts the file was cut into
  std::size_t joined = 0;      // the first pass's parts joined in file order
  std::size_t scanRedone = 0;  // the first pass's parts read again in turn
  std::size_t drawnAhead = 0;  // the plotting pass's parts drawn by the threads and laid over
  std::size_t drawRedone = 0;  // the plotting pass's parts drawn by the lines read in turn
  std::size_t fallbacks = 0;   // threads the system refused, parts the memory was refused for
};

}  // namespace pairplot
