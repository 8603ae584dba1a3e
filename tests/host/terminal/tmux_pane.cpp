/*
 * Runs a shell script or an interactive shell in a detached tmux session on a private server and
 * reads back what happened there. The constructor only writes the configuration; start or
 * startShell brings the server up, and the destructor kills it. Results come back by two routes:
 * files that the script leaves in the temporary directory, and tmux queries sent through the same
 * socket. The script creates the file "done" last, so its other files are complete once waitDone
 * returns true.
 */
#include "tests/host/terminal/tmux_pane.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot::testing {

namespace {

// The tmux server must not see the test's own display or tmux: the pane is
// all the program gets.
const std::map<std::string, std::string> serverEnvironment{
    {"TMUX", ""},
    {"TMUX_PANE", ""},
    {"DISPLAY", ""},
    {"WAYLAND_DISPLAY", ""},
    {"LANG", "C.UTF-8"},
    {"LC_ALL", ""},
    {"TERM", "xterm-256color"},
};

// Wraps the text in single quotes, inside which the shell expands nothing. A single quote in the
// text closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty
// text gives '', which is still one argument.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

bool TmuxPane::usable() { return onPath("tmux"); }

bool TmuxPane::drawsSixel() {
  if (!usable()) return false;
  // A throwaway server: every return below destroys the pane, which also ends the script's sleep.
  const TmuxPane pane(80, 25);
  // The pane asks tmux itself, raw, and keeps the first reply that comes
  // within a second.
  const std::string script = "cd " + quoted(pane.directory_) +
                             "; stty raw -echo min 0 time 10; printf '\\033[c';"
                             " dd bs=64 count=1 of=reply 2>/dev/null; touch done; exec sleep 60";
  std::vector<std::string> command = pane.tmuxCommand();
  command.insert(command.end(), {"new-session", "-d", "-x", "80", "-y", "25", script});
  runCommand(command, serverEnvironment);
  if (!pane.waitDone()) return false;
  // CSI ? 1 ; 2 ; 4 c: the attributes, 4 among them.
  const std::string reply = readWholeFile(pane.file("reply"));
  // With no reply both searches give npos, and the check below must come before the arithmetic on
  // start.
  const std::size_t start = reply.find("\x1b[?");
  const std::size_t end = reply.find('c', start);
  if (start == std::string::npos || end == std::string::npos) return false;
  // The added semicolons let the first and last attributes match as whole numbers: "1;2;4" becomes
  // ";1;2;4;" and contains ";4;", while "64;1" becomes ";64;1;" and does not.
  const std::string attributes = ";" + reply.substr(start + 3, end - start - 3) + ";";
  return attributes.find(";4;") != std::string::npos;
}

TmuxPane::TmuxPane(int columns, int rows, bool passthrough)
    : directory_(temporaryDirectory()), columns_(columns), rows_(rows) {
  socket_ = file("tmux.sock");
  config_ = file("tmux.conf");
  // A dead pane stays open to be captured, and without the status line the pane gets all the rows
  // asked for.
  std::string config =
      "set -g remain-on-exit on\n"
      "set -g status off\n"
      "set -g default-terminal tmux-256color\n";
  config += passthrough ? "set -g allow-passthrough on\n" : "set -g allow-passthrough off\n";
  writeFile(config_, config);
}

// tmux reads this file when its server starts, so a line added after start or startShell has no
// effect on the running server.
void TmuxPane::configure(const std::string& line) const {
  writeFile(config_, readWholeFile(config_) + line + "\n");
}

TmuxPane::~TmuxPane() { runCommand({"tmux", "-S", socket_, "kill-server"}, serverEnvironment); }

// The socket ties each command to this object's server; the configuration file matters only to the
// command that starts it.
std::vector<std::string> TmuxPane::tmuxCommand() const {
  return {"tmux", "-S", socket_, "-f", config_};
}

// Writes run.sh and returns its path without starting anything. The prelude goes through a file
// and cat, so its bytes need no quoting. The inner sh writes its own process number and then execs
// pairplot, which keeps that number, so pid names pairplot itself. The echo of $? has to follow
// that command directly, or status would hold another command's result.
std::string TmuxPane::writeScript(const PairplotInPane& run) const {
  writeFile(file("prelude"), run.prelude);
  std::string environment;
  // Only the values are quoted; the names go into the script as they are. Given to env, the
  // variables do not reach the script's later commands.
  for (const auto& [name, value] : run.environment) environment += name + "=" + quoted(value) + " ";
  std::string arguments;
  for (const std::string& argument : run.arguments) arguments.append(" ").append(quoted(argument));
  std::ostringstream script;
  script
      << "cd " << quoted(directory_) << "\n"
      << "stty -a > settings-before\n"
      << "cat prelude\n"
      // Ctrl-C reaches pairplot as it would at a prompt; the script goes on.
      << "trap : INT\n"
      << run.shellBefore << "\n"
      << "env " << (run.cleanEnvironment ? "-i PATH=/usr/bin:/bin " : "") << environment
      << "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " << quoted(PAIRPLOT_BINARY) << arguments << " "
      << run.redirection << "\n"
      << "echo $? > status\n"
      << "stty -a > settings-after\n"
      // Anything left unread on the terminal (a late reply) would reach the
      // next program, the shell.
      << "saved=$(stty -g); stty -icanon -echo min 0 time 3; cat > left-as-input; stty \"$saved\"\n"
      << "touch done\n"
      << "exec sleep 3600\n";
  std::string path = file("run.sh");
  writeFile(path, script.str());
  return path;
}

void TmuxPane::start(const PairplotInPane& run) {
  const std::string script = writeScript(run);
  std::vector<std::string> command = tmuxCommand();
  // tmux hands its last argument to a shell as one command line, hence the quoted path. The
  // session is detached, so this returns without waiting for pairplot.
  command.insert(command.end(), {"new-session", "-d", "-x", std::to_string(columns_), "-y",
                                 std::to_string(rows_), "sh " + quoted(script)});
  runCommand(command, serverEnvironment);
}

// No script runs here, so nothing writes status, done or the settings files; a test that wants
// waitDone or exitStatus must type the commands that create them.
void TmuxPane::startShell() {
  std::vector<std::string> command = tmuxCommand();
  command.insert(command.end(), {"new-session", "-d", "-x", std::to_string(columns_), "-y",
                                 std::to_string(rows_), "bash --norc --noprofile -i"});
  runCommand(command, serverEnvironment);
}

void TmuxPane::typeLine(const std::string& line) const {
  // With -l tmux sends the text literally, so a line that happens to spell a key name is still
  // typed letter by letter. Enter has to be a key name, hence the second call.
  sendKeys({"-l", line});
  sendKeys({"Enter"});
}

std::string TmuxPane::pairplotCommand(const std::vector<std::string>& arguments) const {
  std::string command = quoted(PAIRPLOT_BINARY);
  for (const std::string& argument : arguments) command.append(" ").append(quoted(argument));
  return command;
}

std::string TmuxPane::shellQuoted(const std::string& text) { return quoted(text); }

bool TmuxPane::done() const { return fileExists(file("done")); }

bool TmuxPane::waitDone() const {
  return waitUntil([this] { return done(); });
}

// Gives -1 while there is no status text, so call it after waitDone.
int TmuxPane::exitStatus() const {
  const std::string text = readWholeFile(file("status"));
  return text.empty() ? -1 : std::stoi(text);
}

int TmuxPane::pairplotPid() const {
  std::string text;
  // The shell creates the file before echo fills it, so the number counts as whole only once its
  // line feed is there. If it never comes, empty text gives -1.
  waitUntil([&] {
    text = readWholeFile(file("pid"));
    return !text.empty() && text.back() == '\n';
  });
  return text.empty() ? -1 : std::stoi(text);
}

std::string TmuxPane::settingsBefore() const { return readWholeFile(file("settings-before")); }
std::string TmuxPane::settingsAfter() const { return readWholeFile(file("settings-after")); }
std::string TmuxPane::leftAsInput() const { return readWholeFile(file("left-as-input")); }

std::vector<std::string> TmuxPane::screen() const { return capture({}); }

std::vector<std::string> TmuxPane::mainScreen() const {
  // tmux keeps the screen the alternate one replaced as its "alternate".
  return capture({"-a"});
}

std::vector<std::string> TmuxPane::historyAndScreen() const {
  std::vector<std::string> rows = capture({"-S", "-"});
  return rows;
}

std::vector<std::string> TmuxPane::capture(const std::vector<std::string>& options) const {
  std::vector<std::string> command = tmuxCommand();
  command.insert(command.end(), {"capture-pane", "-p"});
  command.insert(command.end(), options.begin(), options.end());
  const std::string text = runCommand(command, serverEnvironment).output;
  std::vector<std::string> rows;
  std::string row;
  for (const char c : text) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  // A screen capture always gets exactly rows_ entries, so tests can index any row; missing ones
  // are empty strings. A capture from the history, recognised by -S as the first option, keeps its
  // own length.
  if (options.empty() || options[0] != "-S") rows.resize(static_cast<std::size_t>(rows_));
  return rows;
}

PaneState TmuxPane::state() const {
  std::vector<std::string> command = tmuxCommand();
  command.insert(command.end(),
                 {"display-message", "-p",
                  "#{cursor_y} #{cursor_x} #{alternate_on} #{cursor_flag} #{pane_width} "
                  "#{pane_height} #{wrap_flag} #{scroll_region_upper} #{scroll_region_lower}"});
  std::istringstream answer(runCommand(command, serverEnvironment).output);
  PaneState state;
  int alternate = 0;
  int visible = 0;
  int wrap = 0;
  // The order here must match the format string above. An empty answer leaves the numbers at their
  // defaults, such as -1 for the cursor row, and the three flags false.
  answer >> state.cursorRow >> state.cursorColumn >> alternate >> visible >> state.width >>
      state.height >> wrap >> state.scrollTop >> state.scrollBottom;
  state.automaticWrap = wrap != 0;
  state.alternateScreen = alternate != 0;
  state.cursorVisible = visible != 0;
  return state;
}

namespace {

// The target %0 is the first pane the server made, the only one this class creates. The line feed
// that ends tmux's answer is removed.
std::string paneFormat(const TmuxPane& pane, const std::string& format) {
  std::vector<std::string> command = pane.tmuxCommand();
  command.insert(command.end(), {"display-message", "-p", "-t", "%0", format});
  std::string value = runCommand(command, serverEnvironment).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

}  // namespace

std::string TmuxPane::paneTerminal() const { return paneFormat(*this, "#{pane_tty}"); }

std::string TmuxPane::paneTitle() const { return paneFormat(*this, "#{pane_title}"); }

void TmuxPane::sendKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> command = tmuxCommand();
  command.insert(command.end(), {"send-keys", "-t", "%0"});
  command.insert(command.end(), keys.begin(), keys.end());
  runCommand(command, serverEnvironment);
}

std::string TmuxPane::screenText() const {
  std::string text;
  for (const std::string& row : screen()) text += row + "\n";
  return text;
}

// Call it after waitDone, since the settings and leftover input are recorded after pairplot ends.
// In a pane of 25 rows the full scroll region is 0 to 24.
void expectTerminalGivenBack(const TmuxPane& pane) {
  const PaneState state = pane.state();
  EXPECT_FALSE(state.alternateScreen);
  EXPECT_TRUE(state.cursorVisible);
  EXPECT_TRUE(state.automaticWrap);
  EXPECT_EQ(state.scrollTop, 0);
  EXPECT_EQ(state.scrollBottom, state.height - 1);
  EXPECT_EQ(pane.settingsAfter(), pane.settingsBefore());
  EXPECT_EQ(pane.leftAsInput(), "");
}

}  // namespace pairplot::testing
