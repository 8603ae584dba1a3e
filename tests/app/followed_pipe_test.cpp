// A followed pipe (standard input fed by the test through a FIFO) and the
// ways a followed run ends on a POSIX host: the pipe's end, and a signal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "tests/app/followed_run.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::followed;
using testing::freshSnapshot;
using testing::pairs;
using testing::patience;
using testing::RunningPairplot;
using testing::snapshotBecomes;
using testing::temporaryDirectory;
using testing::WholeRun;
using testing::WholeRunOptions;
using testing::writeFile;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The writing end of a FIFO made for the run's standard input, opened
// before the run so that the run's open of it does not wait.
class Feed {
 public:
  explicit Feed(const std::string& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
    // Read and write: open at once, with no reader yet.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~Feed() { close(); }
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  void write(const std::string& bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The pipe's end, for the run once it has read what is in it.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Three bursts, the pipe left open between them: the snapshot of the data
// so far after each, the run ended with the pipe (no key comes on the
// in-memory display), status 0, and the snapshot of all of it; no spool
// left.
TEST(FollowedPipe, ShowsTheDataSoFarAndAllOfItAtItsEnd) {
  const std::string directory = temporaryDirectory();
  const std::string spools = temporaryDirectory();
  Feed feed(directory + "/feed");
  WholeRunOptions options = followed(directory, "1");
  options.arguments = {"-"};
  options.standardInput = directory + "/feed";
  options.environment["TMPDIR"] = spools;
  RunningPairplot run(options);
  const std::string bursts[] = {pairs(0, 50, 37), pairs(50, 300, 91), pairs(350, 2000, 53)};
  std::string sent;
  for (const std::string& burst : bursts) {
    SCOPED_TRACE("after " + std::to_string(sent.size()) + " bytes");
    feed.write(burst);
    sent += burst;
    ASSERT_TRUE(snapshotBecomes(run, freshSnapshot(sent, "1")));
    EXPECT_FALSE(run.waitForEnd(std::chrono::milliseconds(0))) << "the pipe goes on";
  }
  feed.close();
  const std::optional<WholeRun> end = run.waitForEnd(patience);
  ASSERT_TRUE(end.has_value()) << "the run ends with the pipe";
  EXPECT_EQ(end->exitStatus, 0);
  EXPECT_EQ(testing::readWholeFile(run.snapshotPath()), freshSnapshot(sent, "1"));
  EXPECT_TRUE(std::filesystem::is_empty(spools)) << "no spool is left";
}

// The ways out other than a key (tmux_live_test.cpp): SIGTERM, for a
// followed file and a followed pipe, gives 143 and leaves nothing beside
// the outputs asked for (no temporary file of a snapshot, no spool).
TEST(FollowedPipe, ASignalEndsAFollowedRunWithNothingLeftBehind) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "a pipe" : "a file");
    const std::string directory = temporaryDirectory();
    const std::string spools = temporaryDirectory();
    const std::string data = pairs(0, 1000, 37);
    writeFile(directory + "/live.dat", data);
    std::optional<Feed> feed;
    WholeRunOptions options = followed(directory, "1");
    options.environment["TMPDIR"] = spools;
    if (pipe) {
      feed.emplace(directory + "/feed");
      feed->write(data);
      options.arguments = {"-"};
      options.standardInput = directory + "/feed";
    }
    RunningPairplot run(options);
    ASSERT_TRUE(snapshotBecomes(run, freshSnapshot(data, "1")));
    const std::string outputs = std::filesystem::path(run.snapshotPath()).parent_path().string();
    const WholeRun end = run.stop();
    EXPECT_EQ(end.exitStatus, 143);
    // The screen file of the graph shown is written just after its
    // snapshot, so a signal may come before it (under emulation it did):
    // either way nothing but the outputs asked for is there.
    std::set<std::string> names = namesIn(outputs);
    names.erase("screen.txt");
    EXPECT_EQ(names, (std::set<std::string>{"snapshot.png", "stderr", "stdout"}));
    EXPECT_TRUE(std::filesystem::is_empty(spools));
  }
}

}  // namespace
}  // namespace pairplot
