// Writes a data file of number pairs for the benchmarks, the same bytes on
// every run and every machine (the shapes are described in pair_shapes.hpp).
//
//   generate series|scatter LINES [FILE] [--seed N]
//
// LINES may be written as 1000000 or 1e6. Lines end with CR LF. Without FILE
// the data goes to standard output.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/pair_shapes.hpp"

namespace {

using pairplot::bench::Shape;

struct Options {
  Shape shape = Shape::series;
  std::uint64_t lines = 0;
  const char* path = nullptr;
  std::uint64_t seed = pairplot::bench::defaultSeed;
};

[[noreturn]] void usage() {
  std::fputs("usage: generate series|scatter LINES [FILE] [--seed N]\n", stderr);
  std::exit(2);
}

bool parseWhole(std::string_view text, std::uint64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// A count as 1000000 or 1e6.
bool parseCount(std::string_view text, std::uint64_t& value) {
  const std::size_t e = text.find_first_of("eE");
  std::uint64_t mantissa = 0;
  std::uint64_t exponent = 0;
  if (!parseWhole(text.substr(0, e), mantissa)) return false;
  if (e != std::string_view::npos && (!parseWhole(text.substr(e + 1), exponent) || exponent > 18))
    return false;
  value = mantissa;
  for (std::uint64_t i = 0; i < exponent; ++i) value *= 10;
  return true;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seed") {
      if (i + 1 >= argc || !parseWhole(argv[i + 1], options.seed)) usage();
      ++i;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2 || positional.size() > 3) usage();
  if (positional[0] == "series") {
    options.shape = Shape::series;
  } else if (positional[0] == "scatter") {
    options.shape = Shape::scatter;
  } else {
    usage();
  }
  if (!parseCount(positional[1], options.lines)) usage();
  if (positional.size() == 3) options.path = positional[2].data();
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  std::FILE* out = options.path ? std::fopen(options.path, "wb") : stdout;
  if (!out) {
    std::fprintf(stderr, "generate: cannot write %s: %s\n", options.path, std::strerror(errno));
    return 1;
  }
  // Lines are gathered in a 1 MiB block and written a block at a time.
  constexpr std::size_t blockSize = 1 << 20;
  std::string block;
  block.reserve(blockSize + 64);
  bool failed = false;
  const auto flush = [&] {
    if (!block.empty() && std::fwrite(block.data(), 1, block.size(), out) != block.size())
      failed = true;
    block.clear();
  };
  pairplot::bench::generatePairs(options.shape, options.lines, options.seed,
                                 [&](double x, double y) {
                                   pairplot::bench::appendLine(block, x, y);
                                   if (block.size() >= blockSize) flush();
                                 });
  flush();
  if (std::fflush(out) != 0) failed = true;
  if (options.path && std::fclose(out) != 0) failed = true;
  if (failed) {
    std::fprintf(stderr, "generate: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
