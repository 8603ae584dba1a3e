// The terminal's signal handlers on a pseudo-terminal: whenever a signal
// arrives, what its handler sends is one whole state the program prepared.
#include "host/terminal/terminal_signals.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <termios.h>

#include <atomic>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/terminal/terminal_device.hpp"
#include "tests/host/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using testing::ScriptedTerminal;

// Resume states that the terminal itself tells apart, each shown as the
// terminal puts its bytes out under its settings: a continue that put one's
// settings back and sent another's bytes shows as none of them ("a\n",
// "B\r\n", "c\r\n", ...). Three, prepared in turn, so that each of the two
// buffers holds one and then another.
struct ResumeState {
  const char* bytes;
  tcflag_t outputOn;  // OPOST with these
  const char* shown;
};
constexpr ResumeState resumeStates[] = {
    {"a\n", ONLCR, "a\r\n"},
    {"b\n", 0, "b\n"},
    {"c\n", ONLCR | OLCUC, "C\r\n"},
};

// The length of the state shown at the start of text, 0 for none.
std::size_t shownStateAt(const std::string& text, std::size_t at) {
  for (const ResumeState& state : resumeStates) {
    const std::string_view shown = state.shown;
    if (text.compare(at, shown.size(), shown) == 0) return shown.size();
  }
  return 0;
}

// The program prepares the states in turn while continues keep arriving
// at any point of its work.
TEST(TerminalSignals, AContinueSendsTheResumeBytesWithTheSettingsPreparedWithThem) {
  ScriptedTerminal terminal(80, 25);
  TerminalDevice device(terminal.openSlave(), true);
  std::vector<TerminalSettings> settings;
  for (const ResumeState& state : resumeStates) {
    TerminalSettings these = device.originalSettings();
    these.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OLCUC);
    these.c_oflag |= OPOST | state.outputOn;
    settings.push_back(these);
  }

  TerminalSignals signals(device.handle(), device.originalSettings());
  signals.prepareResume(resumeStates[0].bytes, &settings[0]);
  const pthread_t program = ::pthread_self();
  std::atomic<bool> done{false};
  std::thread continues([&] {
    for (int sent = 0; sent < 100000; ++sent) ::pthread_kill(program, SIGCONT);
    done = true;
  });
  for (std::size_t next = 1; !done; next = (next + 1) % settings.size()) {
    signals.prepareResume(resumeStates[next].bytes, &settings[next]);
  }
  continues.join();
  // The fence read back as written, whatever a continue left set.
  ::tcsetattr(device.handle(), TCSANOW, &device.originalSettings());
  const std::string written = terminal.writtenUpToNow(device.handle());

  int resumes = 0;
  for (std::size_t at = 0; at < written.size(); ++resumes) {
    const std::size_t length = shownStateAt(written, at);
    ASSERT_NE(length, 0u) << "after " << resumes
                          << " whole resumes: " << ::testing::PrintToString(written.substr(at, 8));
    at += length;
  }
  EXPECT_GT(resumes, 0);
}

}  // namespace
}  // namespace pairplot
