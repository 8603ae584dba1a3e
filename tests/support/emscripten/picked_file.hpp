#pragma once
// A stand-in for the page's worker where the page's entry (app/page_main.cpp)
// is built on Linux: the one function the engine imports from it,
// pagePickedFileRead, over bytes a test holds. `picked`, the number that
// stands for the file, is the address of a PickedBytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pairplot::testing {

struct PickedBytes {
  std::string bytes;
  // The reads after this many are refused, as the browser refuses those of
  // a file that changed or went away after it was picked.
  std::optional<std::size_t> refusedAfterReads;
  // Each read asked for: its offset and length.
  struct Read {
    std::uint64_t offset;
    std::size_t length;
  };
  std::vector<Read> reads;

  std::intptr_t picked() { return reinterpret_cast<std::intptr_t>(this); }
};

}  // namespace pairplot::testing
