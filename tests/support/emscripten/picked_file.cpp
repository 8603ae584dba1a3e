/*
 * Answers reads out of a test's in-memory bytes, logging each one it does not refuse.
 */
#include "tests/support/emscripten/picked_file.hpp"

#include <algorithm>
#include <cstdint>

#include "app/page_entry.hpp"

extern "C" int pagePickedFileRead(std::intptr_t picked, double offset, std::uint8_t* into,
                                  std::size_t length) {
  auto& file = *reinterpret_cast<pairplot::testing::PickedBytes*>(
      picked);  // NOLINT(performance-no-int-to-ptr): the entry hands back the address it was given
  const auto at = static_cast<std::uint64_t>(offset);
  // Checked before logging, so a refused read leaves no entry: with a limit of 2, the third
  // returns -1.
  if (file.refusedAfterReads && file.reads.size() >= *file.refusedAfterReads) return -1;
  file.reads.push_back({at, length});
  if (at >= file.bytes.size()) return 0;
  // The subtraction cannot wrap after the check above; 10 bytes read at offset 8 with length 5
  // give 2.
  const std::size_t count = std::min<std::size_t>(length, file.bytes.size() - at);
  std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(at), count, into);
  return static_cast<int>(count);
}
