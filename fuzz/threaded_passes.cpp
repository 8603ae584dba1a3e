// Both passes with their parts read side by side against the same run with
// one thread, on the fuzzer's bytes as the data file: the first byte sets
// the thread count (2 to 8) and, by its high bit, whether lone line feeds
// end lines; the next two the length of the parts (1 to 1024 bytes), so that
// the cuts fall anywhere. Every screen, every pixel,
// the error state, the extents and the pair must be the same.
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "tests/support/threaded_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  fuzzing::ByteReader reader(data, size);
  const auto first = reader.take<std::uint8_t>();
  const unsigned threads = 2 + (first & 0x7F) % 7;
  const LineEnds lineEnds = (first & 0x80) != 0 ? LineEnds::any : LineEnds::dos;
  const std::uint64_t partLength = 1 + reader.take<std::uint16_t>() % 1024;
  const std::string content(reader.rest());

  const testing::RunRecord reference =
      testing::runWithThreads(content, PassThreads{}, {}, lineEnds);
  const testing::RunRecord record =
      testing::runWithThreads(content, testing::threadsCutting(threads, partLength), {}, lineEnds);
  const std::string difference = testing::differenceBetween(reference, record);
  if (!difference.empty()) {
    std::fprintf(stderr, "%u threads, parts of %llu bytes, lone LF %s: %s\n", threads,
                 static_cast<unsigned long long>(partLength),
                 lineEnds == LineEnds::any ? "ends lines" : "is a byte", difference.c_str());
  }
  PAIRPLOT_FUZZ_CHECK(difference.empty());
  return 0;
}
