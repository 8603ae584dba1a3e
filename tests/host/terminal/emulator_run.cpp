/*
 * Runs the program inside a real terminal emulator on a private X server and checks what appears
 * on its screen. SetUp makes the display and a directory with the data file; a test then writes a
 * shell script and hands it to an emulator as its command. From there the two sides meet only
 * through files in that directory: the snapshot, the exit status and an empty file that marks the
 * end. The snapshot has to be waited for before the screen is searched for it, and a key is typed
 * last, because it ends the run.
 */
#include "tests/host/terminal/emulator_run.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/support/emulation.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot::testing {

std::string waveData() {
  std::ostringstream data;
  // 61 points, x from 0 to 15 in steps of 0.25, of a sine that fades out; the first line is "0,0".
  for (int i = 0; i <= 60; ++i) {
    const double x = i * 0.25;
    data << x << "," << std::exp(-x / 8) * std::sin(x) << "\r\n";
  }
  return data.str();
}

void EmulatorRun::SetUp() {
  PAIRPLOT_SKIP_UNDER_EMULATION("terminal emulators under Xvfb");
  const std::string missing = Xvfb::missingPrograms();
  if (!missing.empty()) GTEST_SKIP() << "missing " << missing << " (scripts/setup installs them)";
  display_ = std::make_unique<Xvfb>();
  if (display_->display().empty()) GTEST_SKIP() << display_->failure();
  directory_ = temporaryDirectory();
  writeFile(directory_ + "/wave.dat", waveData());
}

// GoogleTest calls this after a skipped SetUp too, so terminal_ may never have been given a
// process.
void EmulatorRun::TearDown() { stopCommand(terminal_); }

// The text in before needs its own line end, since prefix, the variables and the program follow it
// on one line. The status is written before the file done appears, so whoever sees done can read a
// complete status.
std::string EmulatorRun::writeScript(const std::string& display, const std::string& before,
                                     bool stayOpen, const std::string& prefix) const {
  std::ostringstream script;
  script << "cd '" << directory_ << "'\n"
         << "printf '\\033]2;user title\\033\\\\'\n"
         << before << prefix;
  if (!display.empty()) script << "PAIRPLOT_DISPLAY=" << display << " ";
  script << "PAIRPLOT_SNAPSHOT='" << file("snapshot.png") << "' '" << PAIRPLOT_BINARY
         << "' wave.dat\n"
         << "echo $? > status\n"
         << "touch done\n";
  // Keeps the emulator, and what is on its screen, after the program has ended.
  if (stayOpen) script << "exec sleep 3600\n";
  writeFile(file("run.sh"), script.str());
  return file("run.sh");
}

void EmulatorRun::startEmulator(std::vector<std::string> argv,
                                const std::vector<std::string>& command,
                                std::map<std::string, std::string> environment) {
  // The skip returns from this function only; the calling test goes on unless it checks for it.
  if (!onPath(argv[0])) GTEST_SKIP() << argv[0] << " is not installed";
  argv.insert(argv.end(), command.begin(), command.end());
  // insert leaves a key that is already there, so the caller's values win over these. TMUX is
  // emptied so that a test started inside tmux does not pass that on to the emulator.
  environment.insert({{"DISPLAY", display_->display()},
                      {"TMUX", ""},
                      {"TMUX_PANE", ""},
                      {"LANG", "C.UTF-8"},
                      {"LC_ALL", ""},
                      // mlterm will not start without a home to read its settings from.
                      {"HOME", directory_},
                      {"PAIRPLOT_DISPLAY", ""}});
  terminal_ = startCommand(argv, file("terminal.log"), environment);
  ASSERT_GT(terminal_, 0);
}

void EmulatorRun::startXterm(const std::vector<std::string>& command, const std::string& geometry,
                             const std::vector<std::string>& options, XtermKind kind) {
  std::vector<std::string> argv{"xterm"};
  if (kind == XtermKind::vt340) {
    argv.insert(argv.end(), {"-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256"});
  }
  // The window sits in the top left corner, where the pointer position used by typeLine falls
  // inside it.
  argv.insert(argv.end(), {"-xrm", "XTerm*allowWindowOps: true", "-fn", "fixed", "-geometry",
                           geometry + "+0+0"});
  argv.insert(argv.end(), options.begin(), options.end());
  // This has to come last: xterm takes everything after -e as the command to run.
  argv.push_back("-e");
  startEmulator(argv, command);
}

void EmulatorRun::startKitty(const std::vector<std::string>& command) {
  startEmulator({"kitty", "--config", "NONE", "-o", "initial_window_width=900", "-o",
                 "initial_window_height=700"},
                command, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
}

// The other half of printXtermHistory: Alt+P prints the screen and up to 500 saved lines, as plain
// text, into the file it reads.
std::vector<std::string> EmulatorRun::printingOptions() const {
  return {"-sl",  "500",
          "-xrm", "XTerm*printerCommand: cat > '" + file("printed") + "'",
          "-xrm", "XTerm*printAttributes: 0",
          "-xrm", "XTerm*VT100.translations: #override Meta<Key>p: print-everything()"};
}

std::vector<std::string> EmulatorRun::printXtermHistory(std::size_t expectedLines) {
  display_->typeKeyUnderPointer("alt+p");
  std::string text;
  std::string before;
  int unchanged = 0;
  waitUntil([&] {
    before = text;
    text = readWholeFile(file("printed"));
    // An empty file does not count as unchanged, so a slow start is not taken for the end. Output
    // shorter than expected is accepted after 50 equal readings in a row, and the caller sees what
    // is missing.
    unchanged = text == before && !text.empty() ? unchanged + 1 : 0;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= expectedLines ||
           unchanged >= 50;
  });
  EXPECT_FALSE(text.empty()) << "xterm printed nothing";
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::uint8_t> EmulatorRun::waitForSnapshot() {
  if (!waitUntil([&] { return fileExists(file("snapshot.png")); })) {
    // ASSERT macros need a function that returns void, so failures here are added by hand and an
    // empty vector tells the caller.
    ADD_FAILURE() << "the graph never waited for its key";
    return {};
  }
  const std::string bytes = readWholeFile(file("snapshot.png"));
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices = decodePngIndices({bytes.begin(), bytes.end()}, width, height);
  if (width != 640 || height != 480) {
    ADD_FAILURE() << "snapshot of " << width << " x " << height;
    return {};
  }
  return indices;
}

void EmulatorRun::expectSnapshotOnScreen() {
  const std::vector<std::uint8_t> expected = waitForSnapshot();
  ASSERT_FALSE(expected.empty());
  std::optional<Offset> found;
  // The snapshot file can exist before the emulator has drawn the picture, so each try takes a new
  // screenshot.
  const bool shown = waitUntil([&] {
    found = findScreen(display_->screenshot(), expected, 40, 40);
    return found.has_value();
  });
  ASSERT_TRUE(shown) << "the snapshot's picture is not on the screen";
}

void EmulatorRun::typeLine(const std::string& line) const {
  display_->run(
      {"xdotool", "mousemove", "100", "100", "sleep", "0.2", "type", "--delay", "5", line + "\n"});
}

void EmulatorRun::expectKeyEndsTheRun() {
  display_->typeKeyUnderPointer("a");
  ASSERT_TRUE(waitUntil([&] { return fileExists(file("done")); })) << "a key did not end the run";
  EXPECT_EQ(readWholeFile(file("status")), "0\n");
}

}  // namespace pairplot::testing
