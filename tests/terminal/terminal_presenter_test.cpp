// The terminal presenter on a scripted pseudo-terminal: what it reports at
// start, keys typed early, the graph on the alternate screen, and the
// terminal handed back as it was found.
#include "host/terminal_presenter.hpp"

#include <gtest/gtest.h>

#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"
#include "tests/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;

// Each test scripts the replies a pseudo-terminal gives to the presenter's start-up queries,
// builds a presenter on its slave side, and checks what that presenter reports or writes. The
// drawing tests then attach a VideoBios built from displayStart(), change modes and pixels through
// it, and search the bytes that reached the terminal. They return to mode 3 before calling finish.
TerminalIdentity xtermIdentity() {
  TerminalIdentity identity;
  identity.term = "xterm";
  return identity;
}

// Overwrites any query timeout the caller set with 5000 ms, so a slow machine still gets the
// scripted replies in time.
std::unique_ptr<TerminalPresenter> presenterOn(const ScriptedTerminal& terminal,
                                               TerminalOptions options = {}) {
  options.queryTimeoutMs = 5000;
  return std::make_unique<TerminalPresenter>(
      std::make_unique<TerminalDevice>(terminal.openSlave(), true), xtermIdentity(),
      std::move(options));
}

TEST(TerminalPresenter, StartsWithTheTerminalsSizeAndCursor) {
  ScriptedTerminal terminal(100, 40, 600, 520);
  // The cursor report counts from 1, so 7;31 becomes row 6, column 30. The 4 among the device
  // attributes announces sixel graphics.
  terminal.answerQueriesWith({{"\x1b[7;31R\x1b[?63;1;2;4c"}});
  const auto presenter = presenterOn(terminal);
  const DisplayStart start = presenter->displayStart();
  EXPECT_EQ(start.mode, 3);
  EXPECT_EQ(start.columns, 100);
  EXPECT_EQ(start.rows, 40);
  EXPECT_EQ(start.cursor, (CursorPosition{6, 30}));
  EXPECT_EQ(presenter->protocol(), PictureProtocol::sixel);
}

TEST(TerminalPresenter, SilentTerminalStartsOnTheBottomRowWithSymbols) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({});
  // Built directly because presenterOn would replace the short timeout, which this test has to sit
  // out. With no reply, the cursor is taken to be on the last of 25 rows, row 24 from zero.
  auto presenter = std::make_unique<TerminalPresenter>(
      std::make_unique<TerminalDevice>(terminal.openSlave(), true), xtermIdentity(),
      TerminalOptions{std::nullopt, nullptr, 200});
  EXPECT_EQ(presenter->displayStart().cursor, (CursorPosition{24, 0}));
  EXPECT_EQ(presenter->protocol(), PictureProtocol::symbols);
}

TEST(TerminalPresenter, KeyTypedDuringTheQueryIsTheKey) {
  ScriptedTerminal terminal(80, 25);
  terminal.typeAhead("q");
  // The arrow's escape sequence arrives between the two replies, so the presenter must tell it
  // from them and keep it behind the q typed earlier.
  terminal.answerQueriesWith({{"\x1b[2;1R"}, {"\x1b[A", 2ms}, {"\x1b[?1;2c", 2ms}});
  const auto presenter = presenterOn(terminal);
  Keyboard keyboard(presenter->keys());
  EXPECT_EQ(keyboard.takeKey(), 'q');
  EXPECT_EQ(keyboard.takeKey(), 0);  // the arrow key, one key
}

TEST(TerminalPresenter, GraphOnTheAlternateScreenAndTerminalGivenBack) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[3;1R\x1b[?1;2c"}});
  TerminalOptions options;
  options.forcedProtocol = PictureProtocol::symbols;
  auto presenter = presenterOn(terminal, options);
  termios found{};
  // A second descriptor on the same terminal reads its settings before attach and again after
  // finish, independently of the presenter's own.
  const int probe = terminal.openSlave();
  tcgetattr(probe, &found);

  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  Keyboard keyboard(presenter->keys());
  video.writeCell({2, 0}, TextCell{'A', 7});
  video.setCursor({2, 1});
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(0, 0, 15);
  // Typed while the graph is drawn: satisfies the wait at once.
  terminal.typeNow("k");
  video.announceKeyWait();
  EXPECT_EQ(keyboard.takeKey(), 'k');
  video.setMode(3);
  presenter->finish(video);

  const std::string written = terminal.writtenOnce("\x1b[?7h");
  const std::size_t graphics = written.find("\x1b[?1049h");
  ASSERT_NE(graphics, std::string::npos);
  // Cell row 2, column 0 is addressed as 3;1 because terminal positions count from 1.
  EXPECT_NE(written.find("\x1b[3;1H\x1b[0mA"), std::string::npos);
  // U+2801 is the braille pattern with only its top left dot, matching pixel (0, 0). Searching
  // from the switch to the alternate screen ignores anything written earlier.
  EXPECT_NE(written.find("\u2801", graphics), std::string::npos);
  const std::size_t back = written.find("\x1b[?1049l", graphics);
  ASSERT_NE(back, std::string::npos);
  // The text mode starts blank with the cursor home.
  EXPECT_NE(written.find("\x1b[H\x1b[2J", back), std::string::npos);
  // The sequence that shows the cursor is six bytes long and must be the last thing written.
  EXPECT_EQ(written.substr(written.size() - 6), "\x1b[?25h");
  EXPECT_NE(written.find("\x1b[?7h", back), std::string::npos);
  termios after{};
  tcgetattr(probe, &after);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  ::close(probe);
}

TEST(TerminalPresenter, PictureIsRefreshedWhileTheFileIsRead) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[1;1R\x1b[?1;2c"}});
  TerminalOptions options;
  options.forcedProtocol = PictureProtocol::symbols;
  auto presenter = presenterOn(terminal, options);
  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(0, 0, 15);
  // Each block read is a chance to refresh; a few times a second one is
  // taken, long before the key is awaited.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  // No key wait is announced here, so the dot can only come from a busy refresh. The deadline
  // turns a missing refresh into a failed expectation instead of an endless loop.
  while (terminal.written().find("\u2801") == std::string::npos &&
         std::chrono::steady_clock::now() < giveUp) {
    video.announceBusy();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(terminal.written().find("\u2801"), std::string::npos);
  video.setMode(3);
  presenter->finish(video);
}

}  // namespace
}  // namespace pairplot
