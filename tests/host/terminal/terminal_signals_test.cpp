// The terminal's signal handlers on a pseudo-terminal: whenever a signal
// arrives, what its handler sends is one whole state the program prepared.
#include "host/terminal/terminal_signals.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <termios.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "host/terminal/terminal_device.hpp"
#include "tests/host/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using testing::ScriptedTerminal;

// Two resume states that the terminal itself tells apart: "A\n" prepared
// with line feeds sent as CR LF, "B\n" with line feeds sent as they are. A
// continue that put one's settings back and sent the other's bytes shows
// on the terminal as "A\n" or as "B\r\n". The program prepares the two in
// turn while continues keep arriving at any point of its work.
TEST(TerminalSignals, AContinueSendsTheResumeBytesWithTheSettingsPreparedWithThem) {
  ScriptedTerminal terminal(80, 25);
  TerminalDevice device(terminal.openSlave(), true);
  TerminalSettings crLf = device.originalSettings();
  crLf.c_oflag |= OPOST | ONLCR;
  TerminalSettings lf = crLf;
  lf.c_oflag &= ~static_cast<tcflag_t>(ONLCR);

  TerminalSignals signals(device.handle(), device.originalSettings());
  signals.prepareResume("A\n", &crLf);
  const pthread_t program = ::pthread_self();
  std::atomic<bool> done{false};
  std::thread continues([&] {
    for (int sent = 0; sent < 100000; ++sent) ::pthread_kill(program, SIGCONT);
    done = true;
  });
  while (!done) {
    signals.prepareResume("B\n", &lf);
    signals.prepareResume("A\n", &crLf);
  }
  continues.join();
  const std::string written = terminal.writtenUpToNow(device.handle());

  int resumes = 0;
  for (std::size_t at = 0; at < written.size(); ++resumes) {
    if (written.compare(at, 3, "A\r\n") == 0 || written.compare(at, 2, "B\n") == 0) {
      at += written[at] == 'A' ? 3u : 2u;
      continue;
    }
    FAIL() << "after " << resumes
           << " whole resumes: " << ::testing::PrintToString(written.substr(at, 8));
  }
  EXPECT_GT(resumes, 0);
}

}  // namespace
}  // namespace pairplot
