#pragma once
// Real terminal emulators under Xvfb, each running a script that runs the
// program on a damped wave (directly, or in tmux inside the emulator), and
// what a test looks at: the snapshot the run wrote when the graph waited for
// its key, the screen's pixels, and the run's end.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/xvfb.hpp"

namespace pairplot::testing {

// A damped wave of 61 pairs: long lines in every direction and circles.
std::string waveData();

class EmulatorRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string file(const std::string& name) const { return directory_ + "/" + name; }

  // The script the terminal (or tmux inside it) runs; display is a value for
  // PAIRPLOT_DISPLAY, or "" for the default.
  // before is shell commands run first; a terminal that stays open after the
  // run keeps its screen and history to be looked at.
  // prefix goes before the command (env -i ..., say).
  std::string writeScript(const std::string& display = "", const std::string& before = "",
                          bool stayOpen = false, const std::string& prefix = "") const;

  // Starts the emulator (argv up to the command it runs) on the command.
  void startEmulator(std::vector<std::string> argv, const std::vector<std::string>& command,
                     std::map<std::string, std::string> environment = {});

  // xterm with the fixed font (6 x 13 pixels a cell): as a VT340 (sixel), or
  // as it starts by default, with no pixels.
  enum class XtermKind { vt340, plain };
  void startXterm(const std::vector<std::string>& command, const std::string& geometry = "120x45",
                  const std::vector<std::string>& options = {}, XtermKind kind = XtermKind::vt340);

  // kitty draws with OpenGL; Xvfb has only the software renderer.
  void startKitty(const std::vector<std::string>& command);

  // xterm's options for printing its whole history and screen to a file on
  // Alt+P (printXtermHistory).
  std::vector<std::string> printingOptions() const;

  // Every line of xterm's history and screen, trailing blanks removed.
  // Waits for at least the lines expected, or for the file to stay the same
  // for a second.
  std::vector<std::string> printXtermHistory(std::size_t expectedLines);

  // Waits for the graph to wait for its key: the snapshot's colour indices
  // (empty, with a failure, if it never does).
  std::vector<std::uint8_t> waitForSnapshot();

  // Waits for the graph to wait for its key, then for the picture on screen.
  void expectSnapshotOnScreen();

  // Types a line into the terminal under the pointer, as a user would.
  void typeLine(const std::string& line) const;

  void expectKeyEndsTheRun();

  std::unique_ptr<Xvfb> display_;
  std::string directory_;
  pid_t terminal_ = -1;
};

}  // namespace pairplot::testing
