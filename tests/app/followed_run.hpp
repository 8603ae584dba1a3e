#pragma once
// What the tests of a followed run share: data of a chosen size, the
// snapshot of a fresh run of them, and the wait for a running one's
// snapshot to become it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {

constexpr auto patience = std::chrono::seconds(20);

// Pairs `first` to `first + count` in the CR LF lines of a DOS file: over
// and over the same few points of a lattice, y following `pattern`, the
// lattice moved right every 200,000 lines, so that a picture of many lines
// is a sparse one, and more lines or fewer give another. The numbers are
// parted by a blank: a line cut short anywhere, as a reader may find one
// that is being written, is a line without a pair, never the format
// screen that a comma with nothing after it gives.
inline std::string pairs(int first, int count, int pattern) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    text += std::to_string(i % 13 + 13 * (i / 200'000)) + " " + std::to_string(i * pattern % 17) +
            "\r\n";
  }
  return text;
}

// About 3.5 MB: large enough that several threads share both passes.
constexpr int manyPairs = 500'000;

// The snapshot a fresh run draws of `content`, in a copy of its own, with
// PAIRPLOT_THREADS=`threads` (empty: unset, one a processor).
inline std::string freshSnapshot(const std::string& content, const std::string& threads) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  writeFile(options.workingDirectory + "/copy.dat", content);
  options.arguments = {"copy.dat"};
  options.environment["PAIRPLOT_THREADS"] = threads;
  const WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 0);
  return run.snapshotWritten ? readWholeFile(run.snapshotPath) : std::string();
}

inline std::string snapshotNow(const RunningPairplot& run) {
  return std::filesystem::exists(run.snapshotPath()) ? readWholeFile(run.snapshotPath())
                                                     : std::string();
}

// Polls, as the snapshot is replaced whole, until it is `expected`.
inline bool snapshotBecomes(const RunningPairplot& run, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (snapshotNow(run) == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

inline WholeRunOptions followed(const std::string& directory, const std::string& threads) {
  WholeRunOptions options;
  options.workingDirectory = directory;
  options.arguments = {"live.dat"};
  options.environment["PAIRPLOT_FOLLOW"] = "1";
  options.environment["PAIRPLOT_THREADS"] = threads;
  return options;
}

}  // namespace pairplot::testing
