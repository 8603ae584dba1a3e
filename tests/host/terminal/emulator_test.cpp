// The graph in real terminal emulators' pixels under Xvfb: xterm as a VT340
// (sixel), kitty (its own graphics protocol) and mlterm (iTerm2's inline
// images). While the graph waits for its key, the screen holds exactly the
// picture that PAIRPLOT_SNAPSHOT writes; a key typed into the terminal ends
// the run. (tmux inside them: tmux_emulator_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/picture/fitted_picture.hpp"
#include "tests/host/terminal/emulator_run.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot {
namespace {

using testing::EmulatorRun;

TEST_F(EmulatorRun, XtermSixelPictureIsTheSnapshotPixelForPixel) {
  startXterm({"sh", writeScript()});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

// The text screen is cleared when the graph ends; the user's lines and the
// command line go up into xterm's scrollback instead of being erased.
TEST_F(EmulatorRun, XtermKeepsTheUsersLinesInItsScrollback) {
  startXterm(
      {"sh", writeScript("", "printf 'line%s\\n' $(seq 1 60); echo '$ pairplot wave.dat'\n", true)},
      "80x35", printingOptions());
  if (IsSkipped()) return;
  ASSERT_FALSE(waitForSnapshot().empty());
  expectKeyEndsTheRun();
  std::vector<std::string> expected;
  for (int i = 1; i <= 60; ++i) expected.push_back("line" + std::to_string(i));
  expected.push_back("$ pairplot wave.dat");
  // The screen after them is empty, as the cleared text screen is.
  expected.resize(expected.size() + 35);
  const std::vector<std::string> lines = printXtermHistory(expected.size());
  const auto first = std::find(lines.begin(), lines.end(), "line1");
  EXPECT_EQ(std::vector<std::string>(first, lines.end()), expected);
}

// 80 x 35 cells of 6 x 13 pixels hold 480 x 442 pixels above the last row:
// the picture is reduced to 480 x 360, and every lit pixel of it stands
// under a lit pixel on the screen.
TEST_F(EmulatorRun, XtermTooSmallForThePictureShowsItFitted) {
  startXterm({"sh", writeScript()}, "80x35");
  if (IsSkipped()) return;
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  ASSERT_FALSE(snapshot.empty());
  Vga vga;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      vga.setPixel(x, y, snapshot[static_cast<std::size_t>(y * 640 + x)]);
    }
  }
  const IndexedPicture fitted = fittedPicture(vga, {480, 360});
  std::optional<testing::Offset> found;
  testing::RgbImage shot;
  ASSERT_TRUE(testing::waitUntil([&] {
    shot = display_->screenshot();
    found = testing::findPicture(shot, fitted.indices, 480, 360, 40, 40);
    return found.has_value();
  })) << "the fitted picture is not on the screen";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (snapshot[static_cast<std::size_t>(y * 640 + x)] == 0) continue;
      ASSERT_FALSE(testing::blackAt(shot, found->x + x * 480 / 640, found->y + y * 360 / 480))
          << "lit pixel " << x << ", " << y << " is not shown";
    }
  }
  expectKeyEndsTheRun();
}

// Stopped with Ctrl-Z, the window made 400 x 300 pixels, continued with fg:
// the program, told nothing of the resize while stopped, measures the
// terminal again and shows the whole picture at the new fit.
TEST_F(EmulatorRun, XtermCtrlZResizeAndFgShowTheWholePictureAtTheNewFit) {
  startXterm({"bash", "--norc", "--noprofile", "-i"});
  if (IsSkipped()) return;
  typeLine("cd '" + directory_ + "'");
  typeLine(std::string("PAIRPLOT_SNAPSHOT=snapshot.png '") + PAIRPLOT_BINARY + "' wave.dat");
  expectSnapshotOnScreen();
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  display_->run({"xdotool", "mousemove", "100", "100", "sleep", "0.2", "key", "ctrl+z"});
  ASSERT_TRUE(testing::waitUntil(
      [&] { return !testing::findScreen(display_->screenshot(), snapshot, 40, 40); }));
  // xterm resizes its text area when asked (allowWindowOps).
  typeLine("printf '\\033[4;300;400t'; sleep 0.5; stty size > size");
  ASSERT_TRUE(testing::waitUntil([&] { return !testing::readWholeFile(file("size")).empty(); }));
  int rows = 0;
  int columns = 0;
  std::istringstream(testing::readWholeFile(file("size"))) >> rows >> columns;
  ASSERT_LT(columns * 6, 640) << "the window was not made smaller";
  typeLine("fg");
  // The fixed font's cells are 6 x 13 pixels; the last row is left free.
  const PictureSize size = fittedSize(columns * 6, (rows - 1) * 13);
  Vga vga;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      vga.setPixel(x, y, snapshot[static_cast<std::size_t>(y * 640 + x)]);
  }
  const IndexedPicture fitted = fittedPicture(vga, size);
  std::optional<testing::Offset> found;
  testing::RgbImage shot;
  ASSERT_TRUE(testing::waitUntil([&] {
    shot = display_->screenshot();
    found = testing::findPicture(shot, fitted.indices, size.width, size.height, 40, 40);
    return found.has_value();
  })) << "the picture at "
      << size.width << " x " << size.height << " is not on the screen";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (snapshot[static_cast<std::size_t>(y * 640 + x)] == 0) continue;
      ASSERT_FALSE(
          testing::blackAt(shot, found->x + x * size.width / 640, found->y + y * size.height / 480))
          << "lit pixel " << x << ", " << y << " is not shown";
    }
  }
  display_->run({"xdotool", "mousemove", "100", "100", "sleep", "0.2", "key", "a"});
  typeLine("echo $? > status; touch done");
  ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(file("done")); }));
  EXPECT_EQ(testing::readWholeFile(file("status")), "0\n");
}

TEST_F(EmulatorRun, KittyGraphicsPictureIsTheSnapshotPixelForPixel) {
  startKitty({"sh", writeScript()});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, Iterm2InlineImageIsTheSnapshotPixelForPixel) {
  // mlterm speaks sixel too, which would be preferred: the protocol is named.
  startEmulator({"mlterm", "-g", "120x45+0+0", "-e"}, {"sh", writeScript("iterm2")});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

}  // namespace
}  // namespace pairplot
