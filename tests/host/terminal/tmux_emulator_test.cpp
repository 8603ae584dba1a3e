// tmux inside real terminal emulators under Xvfb: the picture reaches the
// screen the way tmux lets it. With tmux's passthrough on, the terminal
// outside is asked and drawn on through it. With it off (tmux's default), a
// tmux that draws sixel itself (3.4 and later, built with it) is sent a
// sixel bare where the terminal outside has sixel; anywhere else the graph
// goes the way of a terminal without pixels: a window where a desktop is
// reachable, else the text drawing, never a picture tmux would drop.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/terminal/terminal_views.hpp"
#include "tests/host/terminal/emulator_run.hpp"
#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::EmulatorRun;
using testing::TmuxPane;

// The program's environment for the pane: no desktop, so that a terminal
// without pixels gets the text drawing.
const std::string withoutDesktop = "env -u DISPLAY -u WAYLAND_DISPLAY ";

// tmux learns what its client's terminal shows from that terminal's answer,
// a moment after the client attaches: the pane's script waits for it, so
// that the run is not started before tmux knows.
const std::string untilTmuxKnowsItsClient =
    "for i in $(seq 100); do tmux display -p '#{client_termfeatures}' | grep -q sixel && break;"
    " sleep 0.05; done\n";

// tmux asks the terminal outside what it is as the client attaches, and
// takes answers that arrive meanwhile for its own: a program that asks
// through the passthrough in that moment may lose its answer. The pane's
// script waits until tmux has heard back (it names the terminal then).
const std::string untilTmuxHasHeardFromItsClient =
    "for i in $(seq 100); do [ -n \"$(tmux display -p '#{client_termtype}')\" ] && break;"
    " sleep 0.05; done\n";

// tmux's command line for the test's own server, doing `words`.
std::vector<std::string> tmuxDoing(const TmuxPane& tmux, std::initializer_list<std::string> words) {
  std::vector<std::string> command = tmux.tmuxCommand();
  command.insert(command.end(), words);
  return command;
}

Vga vgaOf(const std::vector<std::uint8_t>& indices) {
  Vga vga;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      vga.setPixel(x, y, indices[static_cast<std::size_t>(y * 640 + x)]);
  }
  return vga;
}

// The pane shows the snapshot in braille, as large as the pane holds.
void expectGraphInText(const TmuxPane& tmux, const std::vector<std::uint8_t>& snapshot) {
  ASSERT_FALSE(snapshot.empty());
  const testing::PaneState state = tmux.state();
  std::vector<std::string> expected =
      symbolRows(vgaOf(snapshot), state.width, state.height, TextDrawing::braille);
  for (std::string& line : expected) line.erase(line.find_last_not_of(' ') + 1);
  std::vector<std::string> screen;
  EXPECT_TRUE(testing::waitUntil([&] {
    screen = tmux.screen();
    screen.resize(expected.size());
    return tmux.state().alternateScreen && screen == expected;
  })) << tmux.screenText();
}

TEST_F(EmulatorRun, XtermThroughTmuxWithPassthroughTheSameHolds) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane tmux(120, 45, true);
  const std::vector<std::string> command =
      tmuxDoing(tmux, {"new-session", "sh " + writeScript("", untilTmuxHasHeardFromItsClient)});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
  // Only what went through the passthrough reached xterm: tmux took no
  // string sequence for the pane's title.
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

// After ssh from the pane or env -i, only TERM says tmux: tmux names itself
// in its answer, and the terminal outside is asked through the passthrough,
// which is on here. The picture comes through, and the pane keeps its title.
TEST_F(EmulatorRun, XtermThroughTmuxKnownOnlyByTermTheSameHolds) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane tmux(120, 45, true);
  const std::vector<std::string> command =
      tmuxDoing(tmux, {"new-session", "sh " + writeScript("", untilTmuxHasHeardFromItsClient, false,
                                                          "env -i PATH=/usr/bin:/bin "
                                                          "TERM=tmux-256color LANG=C.UTF-8 ")});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

// With tmux's focus-events on, tmux tells the program when its window is
// left and shown again. tmux paints the other window over a sixel picture,
// and, shown again, the pane blank until the picture is drawn again after
// tmux's redraw. (A kitty picture, kept by kitty apart from the text, is
// deleted when the window is left; tmux 3.3 hands on nothing from a pane not
// shown, so that only works with a tmux that does.)
TEST_F(EmulatorRun, XtermThroughTmuxThePictureComesBackWithItsWindow) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane tmux(120, 45, true);
  tmux.configure("set -g focus-events on");
  const std::vector<std::string> command =
      tmuxDoing(tmux, {"new-session", "sh " + writeScript("", untilTmuxHasHeardFromItsClient)});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  const std::vector<std::string> other =
      tmuxDoing(tmux, {"new-window", "echo the other window; sleep 3600"});
  testing::runCommand(other);
  EXPECT_TRUE(testing::waitUntil([&] {
    return !testing::findScreen(display_->screenshot(), snapshot, 40, 40) &&
           tmux.screenText().find("the other window") != std::string::npos;
  })) << "the picture stays over the other window";
  const std::vector<std::string> back = tmuxDoing(tmux, {"select-window", "-t", ":0"});
  testing::runCommand(back);
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, XtermThroughTmuxWithoutPassthroughShowsTheSixelTmuxDraws) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  const bool drawsSixel = TmuxPane::drawsSixel();
  TmuxPane tmux(120, 45, false);
  const std::vector<std::string> command = tmuxDoing(
      tmux, {"new-session", "sh " + writeScript("", drawsSixel ? untilTmuxKnowsItsClient : "",
                                                false, withoutDesktop)});
  startXterm(command);
  if (IsSkipped()) return;
  if (!drawsSixel) {
    // tmux 3.3 draws no sixel, and hands on nothing with its passthrough off.
    expectGraphInText(tmux, waitForSnapshot());
    expectKeyEndsTheRun();
    return;
  }
  expectSnapshotOnScreen();
  // tmux keeps the picture in the pane: it paints the other window over it,
  // and draws it again itself on the return, with no sign to the program
  // (focus-events is off).
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  const std::vector<std::string> other =
      tmuxDoing(tmux, {"new-window", "echo the other window; sleep 3600"});
  testing::runCommand(other);
  EXPECT_TRUE(testing::waitUntil([&] {
    return !testing::findScreen(display_->screenshot(), snapshot, 40, 40) &&
           tmux.screenText().find("the other window") != std::string::npos;
  })) << "the picture stays over the other window";
  const std::vector<std::string> back = tmuxDoing(tmux, {"select-window", "-t", ":0"});
  testing::runCommand(back);
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

// xterm as it starts, without sixel: tmux 3.5 offers sixel in its own answer
// all the same. With a desktop at hand the graph is in a window.
TEST_F(EmulatorRun, PlainXtermThroughTmuxWithoutPassthroughShowsTheWindow) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane tmux(120, 45, false);
  const std::vector<std::string> command = tmuxDoing(
      tmux,
      {"new-session",
       "sh " + writeScript("", "", false, "LSAN_OPTIONS='" PAIRPLOT_WINDOW_LEAK_OPTIONS "' ")});
  startXterm(command, "120x45", {}, EmulatorRun::XtermKind::plain);
  if (IsSkipped()) return;
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  ASSERT_FALSE(snapshot.empty());
  // Twice the size on the 1280 x 1024 screen, over the xterm.
  EXPECT_TRUE(testing::waitUntil([&] {
    return testing::findScreen(display_->screenshot(), snapshot, 0, 64, 2).has_value();
  })) << "the picture is not in a window";
  EXPECT_FALSE(tmux.state().alternateScreen);
  expectKeyEndsTheRun();
}

// kitty has no sixel (tmux 3.5 would show a grid of + headed "SIXEL IMAGE"
// for one), and with the passthrough off nothing reaches its own protocol:
// without a desktop, the graph in text.
TEST_F(EmulatorRun, KittyThroughTmuxWithoutPassthroughDrawsInText) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane tmux(120, 45, false);
  const std::vector<std::string> command =
      tmuxDoing(tmux, {"new-session", "sh " + writeScript("", "", false, withoutDesktop)});
  startKitty(command);
  if (IsSkipped()) return;
  expectGraphInText(tmux, waitForSnapshot());
  expectKeyEndsTheRun();
}

// Whether the kitty installed places pictures by placeholder cells (0.28
// and later), from `kitty --version`: "kitty 0.41.1 created by ...".
bool kittyHasPlaceholders() {
  const std::string version = testing::runCommand({"kitty", "--version"}).output;
  int major = 0;
  int minor = 0;
  if (std::sscanf(version.c_str(), "kitty %d.%d", &major, &minor) != 2) return false;
  return major > 0 || minor >= 28;
}

// With the passthrough on, kitty outside is asked and shown its own
// protocol. A kitty that places pictures by cells is sent the picture so:
// the cells are the pane's text, so the picture goes with its window when
// another tmux window is shown, and comes back with it, with no sign to the
// program. (An older kitty keeps a picture placed at the cursor over the
// other window.)
TEST_F(EmulatorRun, KittyThroughTmuxWithPassthroughKeepsThePictureInItsPane) {
  if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  if (!testing::onPath("kitty")) GTEST_SKIP() << "kitty is not installed";
  const bool byCells = kittyHasPlaceholders();
  TmuxPane tmux(120, 45, true);
  const std::vector<std::string> command =
      tmuxDoing(tmux, {"new-session", "sh " + writeScript("", untilTmuxHasHeardFromItsClient)});
  startKitty(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  if (byCells) {
    const std::vector<std::uint8_t> snapshot = waitForSnapshot();
    const std::vector<std::string> other =
        tmuxDoing(tmux, {"new-window", "echo the other window; sleep 3600"});
    testing::runCommand(other);
    EXPECT_TRUE(testing::waitUntil([&] {
      return !testing::findScreen(display_->screenshot(), snapshot, 40, 40) &&
             tmux.screenText().find("the other window") != std::string::npos;
    })) << "the picture stays over the other window";
    const std::vector<std::string> back = tmuxDoing(tmux, {"select-window", "-t", ":0"});
    testing::runCommand(back);
    expectSnapshotOnScreen();
  }
  expectKeyEndsTheRun();
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

}  // namespace
}  // namespace pairplot
