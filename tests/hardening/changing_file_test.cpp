// A data file that changes between the two passes: the first pass takes the
// extents from what it read, the second draws whatever the file holds by
// then, and a file gone or turned bad ends in the format screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "driver/run_sequence.hpp"
#include "host/none_presenter.hpp"
#include "platform/pc.hpp"
#include "platform/vga.hpp"
#include "tests/support/fake_dos_files.hpp"

namespace pairplot::testing {
namespace {

// In-memory files whose DATA.DAT becomes another file, or disappears, when it
// is opened the second time.
class ChangingFiles : public FakeDosFiles {
 public:
  std::optional<std::string> secondContent;
  bool goneAtSecondOpen = false;

  DosStatus open(std::string_view name, DosHandle& handle) override {
    if (name == "DATA.DAT" && ++opens_ == 2) {
      if (goneAtSecondOpen)
        file("DATA.DAT").openStatus = DosStatus::failure(dos_error::fileNotFound);
      if (secondContent) add("DATA.DAT", *secondContent);
    }
    return FakeDosFiles::open(name, handle);
  }

 private:
  int opens_ = 0;
};

// The picture on the screen while the program waits for its key.
class PictureAtKeyWait : public DisplayObserver {
 public:
  void keyAwaited(std::uint8_t /*mode*/, const Vga& vga) override {
    picture.emplace();
    vga.copyIndices(*picture);
  }
  std::size_t litCount() const {
    return picture ? static_cast<std::size_t>(std::count_if(picture->begin(), picture->end(),
                                                            [](std::uint8_t c) { return c != 0; }))
                   : 0;
  }
  std::optional<std::array<std::uint8_t, Vga::width * Vga::height>> picture;
};

struct ChangingRun {
  std::vector<std::string> rows;  // trailing empty rows removed
  std::optional<std::array<std::uint8_t, Vga::width * Vga::height>> picture;
  std::size_t lit = 0;
};

const std::vector<std::string> formatScreen{"Pairplotter version 1.0", "",
                                            "Error - File format is invalid",
                                            "Type PAIRPLT /? for more information"};

ChangingRun runChanging(const std::string& first, const std::optional<std::string>& second,
                        bool gone = false) {
  NoneKeySource keys;
  ChangingFiles files;
  files.add("DATA.DAT", first);
  files.secondContent = second;
  files.goneAtSecondOpen = gone;
  Pc pc(noneDisplayStart(), keys, files, Environment(), ProgramSegment{"data.dat"},
        ProcessorFeatures::ofThisProcessor());
  PictureAtKeyWait observer;
  pc.video.addObserver(observer);
  const int status = Program(pc).run();
  EXPECT_EQ(files.openHandles(), 0);
  EXPECT_EQ(pc.video.currentMode(), 3);
  ChangingRun run;
  for (int row = 0; row < pc.video.rows(); ++row) {
    std::string text;
    for (int column = 0; column < pc.video.columns(); ++column) {
      text += static_cast<char>(pc.video.cell({row, column}).character);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    run.rows.push_back(text);
  }
  while (!run.rows.empty() && run.rows.back().empty()) run.rows.pop_back();
  EXPECT_EQ(status, run.rows == formatScreen ? 1 : 0);
  run.picture = observer.picture;
  run.lit = observer.litCount();
  return run;
}

const std::string square = "0 0\r\n10 10\r\n";

TEST(ChangingFile, AShrunkFileDrawsWhatIsLeftInTheFirstPassWindow) {
  // The third pair lies inside the extents of the other two, so the window
  // stays the same and the picture is that of the two pairs alone.
  const ChangingRun shrunk = runChanging(square + "5 2\r\n", square);
  const ChangingRun reference = runChanging(square, std::nullopt);
  EXPECT_TRUE(shrunk.rows.empty());
  ASSERT_TRUE(shrunk.picture && reference.picture);
  EXPECT_EQ(*shrunk.picture, *reference.picture);
}

TEST(ChangingFile, AFileShrunkToNothingLeavesABlackPicture) {
  const ChangingRun run = runChanging(square, "");
  EXPECT_TRUE(run.rows.empty());
  ASSERT_TRUE(run.picture);
  EXPECT_EQ(run.lit, 0u);
}

TEST(ChangingFile, AGrownFileDrawsItsNewPairsClippedToTheFirstPassWindow) {
  const ChangingRun grown = runChanging(square, square + "20 -5\r\n-3 4\r\n");
  const ChangingRun reference = runChanging(square, std::nullopt);
  EXPECT_TRUE(grown.rows.empty());
  ASSERT_TRUE(grown.picture && reference.picture);
  EXPECT_GT(grown.lit, reference.lit);
  for (std::size_t i = 0; i < reference.picture->size(); ++i) {
    if ((*reference.picture)[i] != 0) {
      ASSERT_NE((*grown.picture)[i], 0) << "pixel " << i;
    }
  }
}

TEST(ChangingFile, AReplacedFileIsDrawnInTheWindowOfTheOldOne) {
  const ChangingRun replaced = runChanging(square, "3 3\r\n7 1\r\n");
  const ChangingRun reference = runChanging(square, std::nullopt);
  EXPECT_TRUE(replaced.rows.empty());
  ASSERT_TRUE(replaced.picture && reference.picture);
  EXPECT_GT(replaced.lit, 0u);
  EXPECT_NE(*replaced.picture, *reference.picture);
}

TEST(ChangingFile, AFileThatTurnedBadOrDisappearedGivesTheFormatScreen) {
  struct Case {
    const char* what;
    std::optional<std::string> second;
    bool gone;
  };
  const Case cases[] = {
      {"a line without a number after its separator", square + "5,\r\n", false},
      {"a line of 2031 bytes", square + std::string(2031, '7') + "\r\n", false},
      {"the file gone", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const ChangingRun run = runChanging(square, c.second, c.gone);
    EXPECT_EQ(run.rows, formatScreen) << c.what;
    EXPECT_FALSE(run.picture) << c.what << ": the key was never awaited";
  }
}

}  // namespace
}  // namespace pairplot::testing
