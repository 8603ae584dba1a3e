// The followed run's own logic, on files in memory and the in-memory
// display: what it shows as the data change is, picture for picture, what
// fresh runs of them show; a run that ends in a screen ends it, unless the
// data are still arriving; and how it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/follow_run.hpp"
#include "host/none_presenter.hpp"
#include "host/picture/screen_dump.hpp"
#include "tests/support/fake_dos_files.hpp"

namespace pairplot::testing {
namespace {

using Picture = std::array<std::uint8_t, Vga::width * Vga::height>;

// The data file takes each of `contents` in turn, one each time the run
// looks at it, then changes no more.
class ScriptedData : public LiveData {
 public:
  ScriptedData(FakeDosFiles& files, std::vector<std::string> contents, bool arriving)
      : files_(files), contents_(std::move(contents)), arriving_(arriving) {
    files_.add("DATA.DAT", contents_.front());
    next_ = 1;
    pending_ = true;
  }
  bool changed(std::chrono::milliseconds /*limit*/) override {
    if (!pending_ && next_ < contents_.size()) {
      files_.add("DATA.DAT", contents_[next_++]);
      pending_ = true;
    }
    return pending_;
  }
  void runBegins() override { pending_ = false; }
  bool goOn() const override { return pending_ || next_ < contents_.size(); }
  bool arriving() const override { return arriving_ && goOn(); }

 private:
  FakeDosFiles& files_;
  std::vector<std::string> contents_;
  std::size_t next_ = 0;
  bool pending_ = false;
  bool arriving_;
};

// Every graph shown at a key wait, and how many screens were shown.
struct ShownGraphs : DisplayObserver {
  void keyAwaited(std::uint8_t mode, const Vga& vga) override {
    if (mode != vgaGraphicsMode) return;
    vga.copyIndices(pictures.emplace_back());
  }
  std::vector<Picture> pictures;
};

struct FreshRun {
  int status;
  std::optional<Picture> picture;
  std::string screen;
};

FreshRun freshRunOf(const std::string& content) {
  NoneKeySource keys;
  FakeDosFiles files;
  files.add("DATA.DAT", content);
  Pc pc(noneDisplayStart(), keys, files, Environment(), ProgramSegment{"data.dat"});
  ShownGraphs shown;
  pc.video.addObserver(shown);
  FreshRun run;
  run.status = Program(pc).run();
  if (!shown.pictures.empty()) run.picture = shown.pictures.back();
  run.screen = renderTextScreen(pc.video);
  return run;
}

struct FollowedEnd {
  RunEnd end;
  std::vector<Picture> pictures;
  int screensWritten = 0;
};

FollowedEnd follow(const std::vector<std::string>& contents, bool arriving) {
  std::FILE* echo = std::tmpfile();
  NonePresenter display(echo);
  FakeDosFiles files;
  ScriptedData data(files, contents, arriving);
  ShownGraphs shown;
  FollowedEnd followed;
  followed.end =
      runFollowed(RunHost{
                      .display = display,
                      .files = files,
                      .lastOpen = [] { return HostDosFiles::OpenFacts{}; },
                      .environment = Environment(),
                      .segment = ProgramSegment{"data.dat"},
                      .watch = [&shown](Pc& pc) { pc.video.addObserver(shown); },
                  },
                  data, [&followed](const std::string& /*screen*/) { ++followed.screensWritten; });
  std::fclose(echo);
  followed.pictures = shown.pictures;
  return followed;
}

const std::string first = "0,0\r\n1,3\r\n2,1\r\n";
const std::string grown = first + "3,4\r\n4,0\r\n";
const std::string cut = "0,0\r\n1,3\r\n";
// One pair spans no area: the format screen.
const std::string bad = "3,4\r\n";

// Row by row: the data the file holds in turn, and the graphs shown, as
// indices into that list of the contents whose fresh run draws each; the
// status and the content whose fresh run's screen the run ends with.
TEST(FollowRun, ShowsWhatAFreshRunOfTheDataAsTheyStandShows) {
  const struct {
    const char* what;
    bool arriving;
    std::vector<std::string> contents;
    std::vector<std::size_t> graphsOf;
    std::size_t endsAs;
  } cases[] = {
      {"a file grown, then cut short", false, {first, grown, cut}, {0, 1, 2}, 2},
      {"a file turned bad", false, {first, bad, grown}, {0}, 1},
      {"arriving, a screen passed over before the first graph",
       true,
       {bad, first, grown},
       {1, 2},
       2},
      {"arriving, a screen passed over between graphs", true, {first, bad, grown}, {0, 2}, 2},
      {"arriving, all of them ending in a screen", true, {first, grown, bad}, {0, 1}, 2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const FollowedEnd followed = follow(row.contents, row.arriving);
    ASSERT_EQ(followed.pictures.size(), row.graphsOf.size());
    for (std::size_t i = 0; i < row.graphsOf.size(); ++i) {
      const FreshRun fresh = freshRunOf(row.contents[row.graphsOf[i]]);
      ASSERT_TRUE(fresh.picture.has_value());
      EXPECT_TRUE(followed.pictures[i] == *fresh.picture) << "graph " << i;
    }
    EXPECT_EQ(followed.screensWritten, static_cast<int>(row.graphsOf.size()));
    const FreshRun last = freshRunOf(row.contents[row.endsAs]);
    EXPECT_EQ(followed.end.status, last.status);
    EXPECT_EQ(followed.end.screen, last.screen);
  }
}

}  // namespace
}  // namespace pairplot::testing
