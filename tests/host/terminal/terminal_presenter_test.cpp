// The terminal presenter on a scripted pseudo-terminal: what it reports at
// start, plain text until the terminal is needed, the take-over, keys typed
// early, the graph on the alternate screen, and the terminal handed back as
// it was found.
#include "host/terminal/terminal_presenter.hpp"

#include <gtest/gtest.h>

#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"
#include "tests/host/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;

TerminalIdentity xtermIdentity() {
  TerminalIdentity identity;
  identity.term = "xterm";
  return identity;
}

std::unique_ptr<TerminalPresenter> presenterOn(const ScriptedTerminal& terminal,
                                               TerminalOptions options = {}) {
  options.queryTimeoutMs = 5000;
  return std::make_unique<TerminalPresenter>(
      std::make_unique<TerminalDevice>(terminal.openSlave(), true), xtermIdentity(),
      std::move(options));
}

// What the console does for a line of text: the text at the cursor, then
// the line end, which on the window's last row scrolls the window.
void printLine(VideoBios& video, const std::string& text) {
  CursorPosition at = video.cursor();
  for (const char c : text) {
    video.writeCell(at, TextCell{static_cast<std::uint8_t>(c), 7});
    ++at.column;
  }
  video.setCursor(at);
  video.scrollUp(0, video.rows() - 2, 7);
  video.setCursor({video.rows() - 2, 0});
}

// The console at start, on a cursor found on the bottom row: it makes room.
void openConsole(VideoBios& video) {
  video.scrollUp(0, video.rows() - 2, 7);
  video.setCursor({video.rows() - 2, 0});
}

TEST(TerminalPresenter, StartsWithTheTerminalsSizeAndShowsTextWithoutAsking) {
  ScriptedTerminal terminal(100, 40, 600, 520);
  terminal.keepLineFeeds();
  terminal.answerQueriesWith({{"\x1b[7;31R\x1b[?63;1;2;4c"}});
  const auto presenter = presenterOn(terminal);
  const DisplayStart start = presenter->displayStart();
  EXPECT_EQ(start.mode, 3);
  EXPECT_EQ(start.columns, 100);
  EXPECT_EQ(start.rows, 40);
  // Not asked where its cursor is, the terminal is taken to have it on the
  // bottom row.
  EXPECT_EQ(start.cursor, (CursorPosition{39, 0}));

  VideoBios video(start);
  presenter->attach(video);
  openConsole(video);
  printLine(video, "Hello");
  printLine(video, "");
  printLine(video, "World");
  presenter->finish(video);
  // The lines, as any program writes them, and not a byte more.
  EXPECT_EQ(terminal.writtenOnce("World\r\n"), "Hello\r\n\r\nWorld\r\n");
  EXPECT_FALSE(presenter->engaged());
}

// The text goes on where the plain lines left the cursor once a key is
// wanted and the terminal has said where that is: down the screen while
// there is room, then scrolling the window as a region.
TEST(TerminalPresenter, TakenOverForAKeyTheTextGoesOnAtTheReportedRow) {
  struct Row {
    const char* name;
    std::string replies;
    std::string textAfterTheKey;  // how the next line is written
    std::string cursorAtTheEnd;
  };
  const Row rows[] = {
      {"cursor on row 7", "\x1b[7;1R\x1b[?1;2c", "\x1b[?7l\x1b[7;1H\x1b[0mYo", "\x1b[8;1H"},
      // The console makes room for a cursor on the bottom row.
      {"cursor on the bottom row", "\x1b[25;1R\x1b[?1;2c",
       "\x1b[?7l\x1b[1;24r\x1b[0m\x1b[24;1H\033DYo", "\x1b[24;1H"},
      {"no cursor report", "\x1b[?1;2c", "\x1b[?7l\x1b[1;24r\x1b[0m\x1b[24;1H\033DYo",
       "\x1b[24;1H"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedTerminal terminal(80, 25);
    terminal.keepLineFeeds();
    terminal.answerQueriesWith({{row.replies}, {"k", 5ms}});
    const auto presenter = presenterOn(terminal);
    VideoBios video(presenter->displayStart());
    presenter->attach(video);
    Keyboard keyboard(presenter->keys());
    openConsole(video);
    printLine(video, "Hi");
    EXPECT_FALSE(presenter->engaged());
    EXPECT_EQ(keyboard.takeKey(), 'k');
    EXPECT_TRUE(presenter->engaged());
    printLine(video, "Yo");
    presenter->finish(video);

    const std::string written = terminal.writtenOnce("\x1b[?25h");
    const std::size_t batch = written.find("\x1b[c");
    ASSERT_NE(batch, std::string::npos);
    EXPECT_EQ(written.substr(0, 4), "Hi\r\n");
    EXPECT_EQ(written.find("Hi"), written.rfind("Hi"));
    const std::string after = written.substr(batch + 3);
    EXPECT_EQ(after.find(row.textAfterTheKey), 0u) << after;
    const std::string ending = row.cursorAtTheEnd + "\x1b[?7h\x1b[?25h";
    EXPECT_EQ(after.substr(after.size() - ending.size()), ending) << after;
  }
}

// The standard error report ends after its number, in the middle of a
// line: the line is ended before the shell gets the terminal back, whether
// the text went out plainly or the terminal had been taken over.
TEST(TerminalPresenter, RunEndingInTheMiddleOfALineEndsIt) {
  for (const bool takenOver : {false, true}) {
    SCOPED_TRACE(takenOver ? "taken over" : "plain text");
    ScriptedTerminal terminal(80, 25);
    terminal.keepLineFeeds();
    terminal.answerQueriesWith({{"\x1b[5;1R\x1b[?1;2c"}, {"k", 5ms}});
    const auto presenter = presenterOn(terminal);
    VideoBios video(presenter->displayStart());
    presenter->attach(video);
    Keyboard keyboard(presenter->keys());
    openConsole(video);
    if (takenOver) {
      EXPECT_EQ(keyboard.takeKey(), 'k');
    }
    printLine(video, "");
    video.writeCell(video.cursor(), TextCell{'E', 7});
    video.setCursor({video.cursor().row, 1});
    presenter->finish(video);
    const std::string written = terminal.writtenOnce(takenOver ? "\x1b[?25h\r\n" : "E\r\n");
    EXPECT_TRUE(written.ends_with(takenOver ? "\x1b[?25h\r\n" : "\r\nE\r\n")) << written;
  }
}

TEST(TerminalPresenter, SilentTerminalGivesSymbols) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({});
  auto presenter = std::make_unique<TerminalPresenter>(
      std::make_unique<TerminalDevice>(terminal.openSlave(), true), xtermIdentity(),
      TerminalOptions{std::nullopt, nullptr, 200});
  Keyboard keyboard(presenter->keys());
  // Looking for a key takes the terminal over.
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_TRUE(presenter->engaged());
  EXPECT_TRUE(presenter->answers().timedOut);
  EXPECT_EQ(presenter->protocol(), PictureProtocol::symbols);
}

TEST(TerminalPresenter, AnsweredTerminalGivesItsProtocolAndCursor) {
  ScriptedTerminal terminal(100, 40, 600, 520);
  terminal.answerQueriesWith({{"\x1b[7;31R\x1b[?63;1;2;4c"}});
  const auto presenter = presenterOn(terminal);
  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  video.setMode(vgaGraphicsMode);
  EXPECT_TRUE(presenter->engaged());
  EXPECT_EQ(presenter->protocol(), PictureProtocol::sixel);
  ASSERT_TRUE(presenter->answers().cursor.has_value());
  EXPECT_EQ(*presenter->answers().cursor, (CursorPosition{6, 30}));
  video.setMode(3);
  presenter->finish(video);
}

TEST(TerminalPresenter, KeyTypedDuringTheQueryIsTheKey) {
  ScriptedTerminal terminal(80, 25);
  terminal.typeAhead("q");
  terminal.answerQueriesWith({{"\x1b[2;1R"}, {"\x1b[A", 2ms}, {"\x1b[?1;2c", 2ms}});
  const auto presenter = presenterOn(terminal);
  Keyboard keyboard(presenter->keys());
  EXPECT_EQ(keyboard.takeKey(), 'q');
  EXPECT_EQ(keyboard.takeKey(), 0);  // the arrow key, one key
}

// A terminal over a slow link answers after the wait for its answers has
// given up: its replies are still replies, and the graph waits for a key.
TEST(TerminalPresenter, RepliesAfterTheTimeoutAreNoKey) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[5;1R\x1b[?63;1;2;4c", 1200ms}, {"k", 300ms}});
  auto presenter = std::make_unique<TerminalPresenter>(
      std::make_unique<TerminalDevice>(terminal.openSlave(), true), xtermIdentity(),
      TerminalOptions{PictureProtocol::symbols, nullptr, 1000});
  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  Keyboard keyboard(presenter->keys());
  video.setMode(vgaGraphicsMode);
  EXPECT_TRUE(presenter->answers().timedOut);
  video.announceKeyWait();
  EXPECT_EQ(keyboard.takeKey(), 'k');
  EXPECT_FALSE(keyboard.keyWaiting());
  video.setMode(3);
  presenter->finish(video);
}

TEST(TerminalPresenter, GraphOnTheAlternateScreenAndTerminalGivenBack) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[3;1R\x1b[?1;2c"}});
  TerminalOptions options;
  options.forcedProtocol = PictureProtocol::symbols;
  auto presenter = presenterOn(terminal, options);
  termios found{};
  const int probe = terminal.openSlave();
  tcgetattr(probe, &found);

  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  Keyboard keyboard(presenter->keys());
  openConsole(video);
  video.writeCell({23, 0}, TextCell{'A', 7});
  video.setCursor({23, 1});
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(0, 0, 15);
  // Typed while the graph is drawn: satisfies the wait at once.
  terminal.typeNow("k");
  video.announceKeyWait();
  EXPECT_EQ(keyboard.takeKey(), 'k');
  video.setMode(3);
  presenter->finish(video);

  const std::string written = terminal.writtenOnce("\x1b[?7h");
  // The text went out plainly before the terminal was asked anything.
  EXPECT_EQ(written.substr(0, 2), "A\x1b");
  const std::size_t batch = written.find("\x1b[c");
  const std::size_t graphics = written.find("\x1b[?1049h");
  ASSERT_NE(graphics, std::string::npos);
  EXPECT_LT(batch, graphics);
  EXPECT_NE(written.find("\u2801", graphics), std::string::npos);
  const std::size_t back = written.find("\x1b[?1049l", graphics);
  ASSERT_NE(back, std::string::npos);
  // The text mode starts blank with the cursor home.
  EXPECT_NE(written.find("\x1b[H\x1b[2J", back), std::string::npos);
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
