#pragma once
// One tmux pane of a chosen size on a private server, running a shell script
// the test writes: it records the terminal settings, shows a command line,
// runs pairplot as a user would, records the settings again and whether any
// bytes were left waiting as input, then marks that it is done.
#include <map>
#include <string>
#include <vector>

namespace pairplot::testing {

struct PaneState {
  int cursorRow = -1;  // zero-based
  int cursorColumn = -1;
  bool alternateScreen = false;
  bool cursorVisible = false;
  bool automaticWrap = false;
  int scrollTop = -1;  // the scroll region, zero-based rows
  int scrollBottom = -1;
  int width = 0;
  int height = 0;
};

struct PairplotInPane {
  std::string prelude{};  // bytes shown before the command runs
  std::vector<std::string> arguments{};
  std::map<std::string, std::string> environment{};  // for pairplot only
  std::string redirection{};                         // shell redirections for pairplot
  std::string shellBefore{};  // a shell command run just before pairplot (a trap, say)
  // pairplot gets only the environment above (env -i), as after ssh from a
  // pane or sudo -i: TMUX and TMUX_PANE are gone, TERM is what it is set to.
  bool cleanEnvironment = false;
};

class TmuxPane {
 public:
  // Skips the test (through the caller) when tmux is missing: check usable().
  TmuxPane(int columns, int rows, bool passthrough = false);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  static bool usable();
  // Whether this tmux takes a sixel image into a pane and draws it itself
  // (3.4 and later, built with sixel): it then offers sixel in its own
  // answer to the device attributes query, whatever terminal it runs in.
  static bool drawsSixel();
  // One more line of the server's configuration ("set -g focus-events on"),
  // before the pane starts.
  void configure(const std::string& line) const;
  const std::string& directory() const { return directory_; }
  // The tmux command line for this server (for running tmux inside xterm).
  std::vector<std::string> tmuxCommand() const;
  // The script that runs pairplot in the pane.
  std::string writeScript(const PairplotInPane& run) const;

  // Starts the pane on the script (detached).
  void start(const PairplotInPane& run);

  // Starts the pane on an interactive shell with job control instead, for
  // typing command lines into it.
  void startShell();
  void typeLine(const std::string& line) const;
  // pairplot with these arguments, quoted for the shell.
  std::string pairplotCommand(const std::vector<std::string>& arguments) const;
  static std::string shellQuoted(const std::string& text);

  bool done() const;  // pairplot and the checks after it have ended
  bool waitDone() const;
  int exitStatus() const;  // pairplot's, as the shell saw it
  int pairplotPid() const;
  std::string settingsBefore() const;
  std::string settingsAfter() const;
  std::string leftAsInput() const;  // bytes waiting on the terminal after the run

  std::vector<std::string> screen() const;  // capture-pane, one string per row
  // The main screen while the alternate one is shown, the same way.
  std::vector<std::string> mainScreen() const;
  std::string screenText() const;  // the rows, each ended by a line feed
  // The pane's whole history and then its screen, one string per row.
  std::vector<std::string> historyAndScreen() const;
  PaneState state() const;
  std::string paneTerminal() const;  // the pane's device, /dev/pts/N
  std::string paneTitle() const;
  void sendKeys(const std::vector<std::string>& keys) const;

 private:
  std::string file(const std::string& name) const { return directory_ + "/" + name; }
  std::vector<std::string> capture(const std::vector<std::string>& options) const;

  std::string directory_;
  std::string socket_;
  std::string config_;
  int columns_;
  int rows_;
};

// Expects the terminal as it was found: main screen, cursor visible, wrap on,
// the full scroll region, the same settings, and nothing left to be read as
// input by the shell.
void expectTerminalGivenBack(const TmuxPane& pane);

}  // namespace pairplot::testing
