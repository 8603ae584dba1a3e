// A followed run, the whole program on the in-memory display, on every
// host: each change of the file is drawn as a fresh run on a copy of the
// file at that moment draws it, snapshot for snapshot, at one thread and at
// several; a file turned bad ends in the format screen; the ways the run is
// asked for. A followed pipe and a signal: followed_pipe_test.cpp; a key in
// a terminal: tests/host/terminal/tmux_live_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/followed_run.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::followed;
using testing::freshSnapshot;
using testing::manyPairs;
using testing::pairs;
using testing::patience;
using testing::readWholeFile;
using testing::RunningPairplot;
using testing::snapshotBecomes;
using testing::temporaryDirectory;
using testing::WholeRun;
using testing::WholeRunOptions;
using testing::writeFile;

struct Change {
  const char* what;
  std::string after;
  // Makes the file hold `after`, as a writer would.
  std::function<void(const std::string& path, const std::string& after)> make;
};

void appendTo(const std::string& path, const std::string& after) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << after.substr(std::filesystem::file_size(path));
}

void writeOver(const std::string& path, const std::string& after) { writeFile(path, after); }

void renameOver(const std::string& path, const std::string& after) {
  writeFile(path + ".new", after);
  std::filesystem::rename(path + ".new", path);
}

// Grown, cut short, another file renamed over it: each redraw's snapshot is
// the one a fresh run on a copy of the file at that moment writes, at one
// thread (the reference path) and at one a processor (the setting unset).
TEST(FollowedRun, EachChangeIsDrawnAsAFreshRunOfTheFileThenDraws) {
  const std::string before = pairs(0, manyPairs, 37);
  const std::vector<Change> changes{
      {"grown", before + pairs(manyPairs + 100'000, 20'000, 91), appendTo},
      {"cut short", pairs(0, manyPairs / 3, 37), writeOver},
      {"replaced by a rename", pairs(0, manyPairs / 2, 53), renameOver},
  };
  for (const std::string threads : {"1", ""}) {
    const std::string first = freshSnapshot(before, threads);
    ASSERT_FALSE(first.empty());
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.what) + ", " + (threads.empty() ? "all" : threads) +
                   " threads");
      const std::string directory = temporaryDirectory();
      const std::string path = directory + "/live.dat";
      writeFile(path, before);
      RunningPairplot run(followed(directory, threads));
      ASSERT_TRUE(snapshotBecomes(run, first)) << "the first picture";
      const std::string expected = freshSnapshot(change.after, threads);
      ASSERT_NE(expected, first);
      change.make(path, change.after);
      EXPECT_TRUE(snapshotBecomes(run, expected)) << "the picture after the change";
      EXPECT_FALSE(run.waitForEnd(std::chrono::milliseconds(0))) << "a followed file goes on";
    }
  }
}

// The file turned into one pair, which spans no area: the run ends as a
// fresh run of it would, in the format screen with status 1, the snapshot
// left as the last graph drew it.
TEST(FollowedRun, AFileTurnedBadEndsInTheScreenAFreshRunShows) {
  for (const std::string threads : {"1", ""}) {
    SCOPED_TRACE((threads.empty() ? "all" : threads) + " threads");
    const std::string directory = temporaryDirectory();
    const std::string before = pairs(0, manyPairs, 37);
    writeFile(directory + "/live.dat", before);
    RunningPairplot run(followed(directory, threads));
    const std::string first = freshSnapshot(before, threads);
    ASSERT_TRUE(snapshotBecomes(run, first));
    // Renamed into place, so that no state between the two is ever read.
    renameOver(directory + "/live.dat", "3,4\r\n");
    const std::optional<WholeRun> end = run.waitForEnd(patience);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitStatus, 1);
    ASSERT_GE(end->screen.size(), 4u);
    EXPECT_EQ(end->screen[2], "Error - File format is invalid");
    EXPECT_EQ(readWholeFile(run.snapshotPath()), first);
  }
}

// The run follows with PAIRPLOT_FOLLOW=1 or the first word --follow, and
// reads once otherwise: with 0, or where a file is named by the whole tail
// with the word in it.
TEST(FollowedRun, IsAskedForBySettingOrFirstWord) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* setting;
    const char* fileName;
    bool follows;
  } cases[] = {
      {"the setting", {"live.dat"}, "1", "live.dat", true},
      {"the word", {"--follow", "live.dat"}, "", "live.dat", true},
      {"the word and the setting", {"--follow", "live.dat"}, "1", "live.dat", true},
      {"no setting", {"live.dat"}, "", "live.dat", false},
      {"the setting 0", {"live.dat"}, "0", "live.dat", false},
      {"a file named with the word", {"--follow", "live.dat"}, "", "--follow live.dat", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const std::string directory = temporaryDirectory();
    writeFile(directory + "/" + row.fileName, pairs(0, 100, 37));
    WholeRunOptions options = followed(directory, "1");
    options.arguments = row.arguments;
    options.environment["PAIRPLOT_FOLLOW"] = row.setting;
    RunningPairplot run(options);
    if (!row.follows) {
      const std::optional<WholeRun> end = run.waitForEnd(patience);
      ASSERT_TRUE(end.has_value()) << "a run that reads once ends by itself";
      EXPECT_EQ(end->exitStatus, 0);
      continue;
    }
    ASSERT_TRUE(snapshotBecomes(run, freshSnapshot(pairs(0, 100, 37), "1")));
    appendTo(directory + "/live.dat", pairs(0, 200, 37));
    EXPECT_TRUE(snapshotBecomes(run, freshSnapshot(pairs(0, 200, 37), "1")));
  }
}

}  // namespace
}  // namespace pairplot
