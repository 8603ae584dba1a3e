#pragma once
// The file the person picked, where it lies: the page never holds it whole,
// it reads a block at a time, as the host's files read a disk file. The
// page's worker gives the reads (a slice of the browser's file, read at
// once); a test gives bytes of its own.
#include <cstddef>
#include <cstdint>
#include <span>

namespace pairplot {

class PickedFile {
 public:
  virtual ~PickedFile() = default;

  // What one read did: the bytes it put at the start of the buffer (fewer
  // than asked only at the end of the file, none past it), or that the
  // browser refused it, as it does for a file that changed or went away
  // after it was picked.
  struct Read {
    std::size_t bytes = 0;
    bool refused = false;
  };
  virtual Read readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
};

}  // namespace pairplot
