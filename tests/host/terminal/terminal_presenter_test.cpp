// The terminal presenter on a scripted pseudo-terminal: what it reports at
// start, plain text until the terminal is needed, the take-over, keys typed
// early, the graph on the alternate screen, and the terminal handed back as
// it was found.
#include "host/terminal/terminal_presenter.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <thread>

#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"
#include "tests/host/terminal/bare_strings.hpp"
#include "tests/host/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;

TerminalIdentity xtermIdentity() {
  TerminalIdentity identity;
  identity.term = "xterm";
  identity.utf8Locale = true;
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

// A wait of limited time at the graph (a followed run's): with nothing
// typed it ends with its limit, the terminal still raw for the graph; a key
// typed ends it with the key, as the wait without a limit would.
TEST(TerminalPresenter, AWaitOfLimitedTimeEndsWithItsLimitOrAKey) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[3;1R\x1b[?1;2c"}});
  TerminalOptions options;
  options.forcedProtocol = PictureProtocol::symbols;
  auto presenter = presenterOn(terminal, options);
  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  Keyboard keyboard(presenter->keys());
  video.setMode(vgaGraphicsMode);
  video.announceKeyWait();
  EXPECT_FALSE(presenter->keys().keysAlwaysWaiting());
  presenter->keys().waitForKeysFor(keyboard, 50ms);
  EXPECT_FALSE(keyboard.keyStored());
  terminal.typeNow("k");
  for (int waits = 0; waits < 100 && !keyboard.keyStored(); ++waits) {
    presenter->keys().waitForKeysFor(keyboard, 100ms);
  }
  ASSERT_TRUE(keyboard.keyStored());
  EXPECT_EQ(keyboard.takeKey(), 'k');
  video.setMode(3);
  presenter->finish(video);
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

// Where TERM alone says tmux (after ssh from a pane, env -i), tmux is known
// by its own version answer; the terminal it runs in is then asked through
// the passthrough. An answer means a picture through tmux; silence means
// the passthrough is off. Either way no string sequence goes out bare.
TEST(TerminalPresenter, TmuxKnownByTermIsAskedThroughItsPassthroughAndNothingGoesBare) {
  for (const bool passthrough : {true, false}) {
    SCOPED_TRACE(passthrough ? "passthrough on" : "passthrough off");
    ScriptedTerminal terminal(80, 25, 640, 400);
    terminal.answerQueriesWith({{"\x1b[5;1R\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"}});
    // tmux's own answer to a status request, once round its loop.
    terminal.answerEach("\x1b[5n", "\x1b[0n");
    if (passthrough) terminal.answerEach("\x1b\x1b[c\x1b\\", "\x1b[?63;1;2;4c");
    const TerminalIdentity identity = TerminalIdentity::from(
        Environment(Environment::Variables{{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}}));
    TerminalPresenter presenter(std::make_unique<TerminalDevice>(terminal.openSlave(), true),
                                identity, TerminalOptions{});
    VideoBios video(presenter.displayStart());
    presenter.attach(video);
    Keyboard keyboard(presenter.keys());
    video.setMode(vgaGraphicsMode);
    video.vga().setPixel(0, 0, 15);
    terminal.typeNow("k");
    video.announceKeyWait();
    EXPECT_EQ(keyboard.takeKey(), 'k');
    video.setMode(3);
    presenter.finish(video);

    const std::string written = terminal.writtenOnce("\x1b[?7h");
    EXPECT_EQ(testing::bareStringSequences(written), std::vector<std::size_t>{});
    EXPECT_EQ(presenter.protocol(),
              passthrough ? PictureProtocol::sixel : PictureProtocol::symbols);
    EXPECT_EQ(presenter.answers().cursor, (CursorPosition{4, 0}));
    const std::size_t graphics = written.find("\x1b[?1049h");
    ASSERT_NE(graphics, std::string::npos);
    if (passthrough) {
      // The picture through the passthrough, once tmux has drawn the new screen.
      const std::size_t settled = written.find("\x1b[5n", graphics);
      const std::size_t picture = written.find("\x1bPtmux;\x1b\x1bP", graphics);
      EXPECT_LT(settled, picture);
      EXPECT_NE(picture, std::string::npos);
      EXPECT_NE(written.find("\x1b[?1004h", graphics), std::string::npos);
      EXPECT_NE(written.find("\x1b[?1004l", picture), std::string::npos);
    } else {
      EXPECT_NE(written.find("\u2801", graphics), std::string::npos);
      EXPECT_EQ(written.find("\x1b[?1004h"), std::string::npos);
    }
  }
}

// tmux 3.4 and later, built with sixel, offer sixel in their own answer
// whatever the terminal outside can do, and drop a picture wrapped for a
// passthrough that is off. The picture is a bare sixel where tmux says its
// client's terminal has sixel (tmux draws it and keeps it, so there is no
// waiting for its redraw and no watching of the focus), and text otherwise.
TEST(TerminalPresenter, TmuxThatDrawsSixelItselfIsSentItBareOnlyWhereItReachesTheScreen) {
  for (const bool outerSixel : {true, false}) {
    SCOPED_TRACE(outerSixel ? "sixel outside" : "no sixel outside");
    ScriptedTerminal terminal(80, 25, 640, 400);
    terminal.answerQueriesWith({{"\x1b[5;1R\x1bP>|tmux 3.5a\x1b\\\x1b[?1;2;4c"}});
    const TerminalIdentity identity = TerminalIdentity::from(Environment(Environment::Variables{
        {"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"LANG", "C.UTF-8"}}));
    TerminalOptions options;
    int asked = 0;
    options.askTmux = [&](const TerminalIdentity& /*identity*/) {
      ++asked;
      return TmuxReport{.passthrough = false, .outerSixel = outerSixel};
    };
    TerminalPresenter presenter(std::make_unique<TerminalDevice>(terminal.openSlave(), true),
                                identity, std::move(options));
    VideoBios video(presenter.displayStart());
    presenter.attach(video);
    Keyboard keyboard(presenter.keys());
    video.setMode(vgaGraphicsMode);
    video.vga().setPixel(0, 0, 15);
    terminal.typeNow("k");
    video.announceKeyWait();
    EXPECT_EQ(keyboard.takeKey(), 'k');
    video.setMode(3);
    presenter.finish(video);

    EXPECT_EQ(asked, 1);
    const std::string written = terminal.writtenOnce("\x1b[?7h");
    EXPECT_EQ(written.find("tmux;"), std::string::npos);
    EXPECT_EQ(written.find("\x1b[?1004h"), std::string::npos);
    EXPECT_EQ(written.find("\x1b[5n"), std::string::npos);
    const std::size_t graphics = written.find("\x1b[?1049h");
    ASSERT_NE(graphics, std::string::npos);
    if (outerSixel) {
      EXPECT_EQ(presenter.protocol(), PictureProtocol::sixel);
      EXPECT_EQ(presenter.abilities().route, PictureRoute::tmuxKeeps);
      EXPECT_NE(written.find("\x1b[H\x1bPq", graphics), std::string::npos);
    } else {
      EXPECT_EQ(presenter.protocol(), PictureProtocol::symbols);
      EXPECT_EQ(written.find("\x1bPq"), std::string::npos);
      EXPECT_NE(written.find("\u2801", graphics), std::string::npos);
    }
  }
}

// kitty 0.28 and later, outside tmux's passthrough, are sent the picture
// to be placed by cells: the upload through the passthrough, the cells as
// the pane's own text, padded to whole cells (720 x 500 pixels in 80 x 25
// cells of 9 x 20: the picture at 640 x 480 takes 72 x 24 cells). tmux
// keeps them, so the program neither waits for its redraws nor watches the
// focus; the image goes when the graph ends.
TEST(TerminalPresenter, KittyThroughTmuxPlacesThePictureByCellsThatTmuxKeeps) {
  ScriptedTerminal terminal(80, 25, 720, 500);
  terminal.answerQueriesWith(
      {{"\x1b[5;1R\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.41.1)\x1b\\\x1b[?62;c"}});
  const TerminalIdentity identity = TerminalIdentity::from(Environment(Environment::Variables{
      {"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"LANG", "C.UTF-8"}}));
  TerminalOptions options;
  options.askTmux = [](const TerminalIdentity& /*identity*/) {
    return TmuxReport{.passthrough = true, .outerSixel = false};
  };
  TerminalPresenter presenter(std::make_unique<TerminalDevice>(terminal.openSlave(), true),
                              identity, std::move(options));
  VideoBios video(presenter.displayStart());
  presenter.attach(video);
  Keyboard keyboard(presenter.keys());
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(0, 0, 15);
  terminal.typeNow("k");
  video.announceKeyWait();
  EXPECT_EQ(keyboard.takeKey(), 'k');
  video.setMode(3);
  presenter.finish(video);

  EXPECT_EQ(presenter.protocol(), PictureProtocol::kitty);
  EXPECT_EQ(presenter.abilities().route, PictureRoute::tmuxCells);
  const std::string written = terminal.writtenOnce("\x1b[?7h");
  const std::size_t graphics = written.find("\x1b[?1049h");
  ASSERT_NE(graphics, std::string::npos);
  const std::size_t upload = written.find("\x1bPtmux;\x1b\x1b_Ga=T,f=100,i=80,U=1,c=72,r=24,q=2,");
  ASSERT_NE(upload, std::string::npos);
  EXPECT_LT(graphics, upload);
  // The cells, bare, after the upload: the first and the last, and all of them.
  const std::string cells = kittyPlaceholderCells(kittyCellPictureId, 72, 24);
  const std::size_t placed = written.find(cells, upload);
  ASSERT_NE(placed, std::string::npos);
  EXPECT_EQ(testing::bareStringSequences(written), std::vector<std::size_t>{});
  EXPECT_EQ(written.find("\x1b[?1004h"), std::string::npos);
  EXPECT_EQ(written.find("\x1b[5n"), std::string::npos);
  EXPECT_NE(written.find(wrapForTmux(kittyDeleteCommand(kittyCellPictureId)), placed),
            std::string::npos);
}

// Through tmux, a kitty picture stays over whatever tmux shows once its pane
// is left: it is taken away when tmux reports the pane left, and drawn again
// (after tmux's redraw) when it reports it shown.
TEST(TerminalPresenter, PictureThroughTmuxGoesWithTheFocusAndComesBackWithIt) {
  ScriptedTerminal terminal(80, 25, 640, 400);
  terminal.answerQueriesWith({{"\x1b[5;1R\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"}});
  terminal.answerEach("\x1b[5n", "\x1b[0n");
  terminal.answerEach("\x1b\x1b[c\x1b\\", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  const TerminalIdentity identity = TerminalIdentity::from(
      Environment(Environment::Variables{{"TERM", "screen"}, {"LANG", "C.UTF-8"}}));
  TerminalPresenter presenter(std::make_unique<TerminalDevice>(terminal.openSlave(), true),
                              identity, TerminalOptions{});
  VideoBios video(presenter.displayStart());
  presenter.attach(video);
  Keyboard keyboard(presenter.keys());
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(0, 0, 15);
  video.announceKeyWait();
  ASSERT_EQ(presenter.protocol(), PictureProtocol::kitty);
  const std::string shown = "\x1b\x1b_Ga=T";
  const std::string removed = "\x1b\x1b_Ga=d,d=I";
  std::thread user([&] {
    terminal.typeNow("\x1b[O");
    terminal.writtenOnce(removed);
    terminal.typeNow("\x1b[I");
    const std::size_t first = terminal.written().find(shown);
    terminal.writtenWhen(
        [&](const std::string& text) { return text.find(shown, first + 1) != std::string::npos; });
    terminal.typeNow("k");
  });
  EXPECT_EQ(keyboard.takeKey(), 'k');
  user.join();
  video.setMode(3);
  presenter.finish(video);
  const std::string written = terminal.writtenOnce("\x1b[?7h");
  const std::size_t first = written.find(shown);
  const std::size_t gone = written.find(removed, first);
  const std::size_t settled = written.find("\x1b[5n", gone);
  const std::size_t again = written.find(shown, gone);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(gone, std::string::npos);
  ASSERT_NE(again, std::string::npos);
  EXPECT_LT(settled, again);
  // The focus events were no keys, and focus reporting is off at the end.
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_NE(written.find("\x1b[?1004l", again), std::string::npos);
  EXPECT_TRUE(testing::bareStringSequences(written).empty());
}

// A program stopped with Ctrl-Z hears nothing of a resize until it is
// continued: then it measures the terminal again and draws at the new size.
TEST(TerminalPresenter, ContinuedAfterAStopTheGraphIsDrawnAtTheSizeOfNow) {
  ScriptedTerminal terminal(80, 25);
  terminal.answerQueriesWith({{"\x1b[1;1R\x1b[?1;2c"}});
  TerminalOptions options;
  options.forcedProtocol = PictureProtocol::symbols;
  auto presenter = presenterOn(terminal, options);
  VideoBios video(presenter->displayStart());
  presenter->attach(video);
  Keyboard keyboard(presenter->keys());
  video.setMode(vgaGraphicsMode);
  video.vga().setPixel(639, 479, 15);
  video.announceKeyWait();
  // 80 x 25 cells: 25 rows of braille. 160 x 50: 50 rows.
  const int slave = terminal.openSlave();
  const winsize larger{50, 160, 0, 0};
  ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &larger), 0);
  ::close(slave);
  EXPECT_EQ(terminal.written().find("\x1b[50;1H"), std::string::npos);
  ASSERT_EQ(::raise(SIGCONT), 0);
  terminal.typeNow("k");
  EXPECT_EQ(keyboard.takeKey(), 'k');
  video.setMode(3);
  presenter->finish(video);
  const std::string written = terminal.writtenOnce("\x1b[?7h");
  const std::size_t tall = written.find("\x1b[50;1H");
  ASSERT_NE(tall, std::string::npos);
  // The lit corner pixel is on that last row.
  const std::string lastRow = written.substr(tall + 8, written.find('\x1b', tall + 8) - tall - 8);
  EXPECT_NE(lastRow.find('\xe2'), std::string::npos) << lastRow;
}

}  // namespace
}  // namespace pairplot
