// The start-up query against terminals played by a script on a
// pseudo-terminal, and the sorting of what comes back into replies and keys.
#include "host/terminal/terminal_query.hpp"

#include <gtest/gtest.h>

#include "host/terminal/terminal_keys.hpp"
#include "tests/host/terminal/bare_strings.hpp"
#include "tests/host/terminal/scripted_terminal.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;
using testing::ScriptStep;

// What xterm started as a VT340 answers (measured).
const std::string xtermVt340Replies =
    "\x1b[12;5R\x1b[4;585;720t\x1b[6;13;6t\x1b[8;45;120t\x1b[?2;0;720;585S"
    "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string kittyReplies =
    "\x1b[3;1R\x1b[4;600;800t\x1b[6;20;10t\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

TerminalIdentity plainXterm() {
  TerminalIdentity identity;
  identity.term = "xterm-256color";
  return identity;
}

struct Asked {
  TerminalAnswers answers;
  std::string sent;
};

Asked askScripted(std::vector<ScriptStep> steps, const std::string& typedBefore = "",
                  int timeoutMs = 1000) {
  ScriptedTerminal terminal(80, 25);
  if (!typedBefore.empty()) terminal.typeAhead(typedBefore);
  terminal.answerQueriesWith(std::move(steps));
  TerminalDevice device(terminal.openSlave(), true);
  const termios before = device.originalSettings();
  Asked asked;
  asked.answers = askTerminal(device, QueryPlan{}, timeoutMs);
  // The terminal is back in the mode it was in: line editing and echo on.
  termios after{};
  tcgetattr(device.handle(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  asked.sent = terminal.written();
  return asked;
}

std::vector<std::uint8_t> decodeKeys(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<std::uint8_t> keys;
  decoder.feed(bytes, keys);
  decoder.flush(keys);
  return keys;
}

TEST(TerminalQuery, SilentTerminalTimesOutAndGetsSymbols) {
  const Asked asked = askScripted({}, "", 300);
  EXPECT_TRUE(asked.answers.timedOut);
  EXPECT_FALSE(asked.answers.cursor.has_value());
  EXPECT_TRUE(asked.answers.keys.empty());
  EXPECT_EQ(choosePictureProtocol(asked.answers, plainXterm(), QueryPlan{}),
            PictureProtocol::symbols);
}

TEST(TerminalQuery, DeviceAttributesAloneEndTheWaitWithoutPixels) {
  const Asked asked = askScripted({{"\x1b[?1;2c"}}, "", 5000);
  EXPECT_NE(asked.sent.find(queryBatch(QueryPlan{})), std::string::npos);
  EXPECT_FALSE(asked.answers.timedOut);
  EXPECT_EQ(asked.answers.deviceAttributeReplies, 1);
  EXPECT_FALSE(asked.answers.cursor.has_value());
  EXPECT_FALSE(asked.answers.cellPixels.has_value());
  EXPECT_TRUE(asked.answers.keys.empty());
  EXPECT_EQ(choosePictureProtocol(asked.answers, plainXterm(), QueryPlan{}),
            PictureProtocol::symbols);
}

TEST(TerminalQuery, SixelTerminalAnsweringInPieces) {
  // The replies arrive a few bytes at a time, split inside sequences.
  std::vector<ScriptStep> steps;
  for (std::size_t i = 0; i < xtermVt340Replies.size(); i += 5) {
    steps.push_back({xtermVt340Replies.substr(i, 5), 1ms});
  }
  const Asked asked = askScripted(steps, "", 5000);
  ASSERT_FALSE(asked.answers.timedOut);
  ASSERT_TRUE(asked.answers.cursor.has_value());
  EXPECT_EQ(*asked.answers.cursor, (CursorPosition{11, 4}));
  ASSERT_TRUE(asked.answers.cellPixels.has_value());
  EXPECT_EQ(asked.answers.cellPixels->width, 6);
  EXPECT_EQ(asked.answers.cellPixels->height, 13);
  EXPECT_TRUE(asked.answers.sixelGeometryReply);
  EXPECT_EQ(asked.answers.version, "XTerm(379)");
  EXPECT_TRUE(asked.answers.keys.empty()) << asked.answers.keys;
  EXPECT_EQ(choosePictureProtocol(asked.answers, plainXterm(), QueryPlan{}),
            PictureProtocol::sixel);
}

TEST(TerminalQuery, KittyAnswerWins) {
  const Asked asked = askScripted({{kittyReplies}}, "", 5000);
  EXPECT_TRUE(asked.answers.kittyGraphics);
  EXPECT_EQ(choosePictureProtocol(asked.answers, plainXterm(), QueryPlan{}),
            PictureProtocol::kitty);
}

TEST(TerminalQuery, KeysBeforeAndAmongRepliesAreKeptInOrder) {
  // "q" typed before the program asked, an arrow key and "z" between two
  // replies, Enter after the cursor report.
  const Asked asked = askScripted(
      {{"\x1b[12;5R\r"}, {"\x1b[4;585;720t\x1b[A"}, {"z\x1b[6;13;6t", 2ms}, {"\x1b[?63;4c", 2ms}},
      "q", 5000);
  ASSERT_FALSE(asked.answers.timedOut);
  EXPECT_EQ(asked.answers.cursor, (CursorPosition{11, 4}));
  EXPECT_EQ(asked.answers.keys, "q\r\x1b[Az");
  EXPECT_EQ(decodeKeys(asked.answers.keys), (std::vector<std::uint8_t>{'q', 13, 0, 'z'}));
  EXPECT_EQ(choosePictureProtocol(asked.answers, plainXterm(), QueryPlan{}),
            PictureProtocol::sixel);
}

TEST(TerminalQuery, EscapeKeyBeforeTheRepliesStaysAKey) {
  const Asked asked = askScripted({{"\x1b"}, {"\x1b[5;1R\x1b[?1;2c", 5ms}}, "", 5000);
  EXPECT_EQ(asked.answers.cursor, (CursorPosition{4, 0}));
  EXPECT_EQ(decodeKeys(asked.answers.keys), (std::vector<std::uint8_t>{27}));
}

TEST(TerminalQuery, BatchEndsWithDeviceAttributes) {
  const std::string batch = queryBatch(QueryPlan{});
  EXPECT_EQ(batch.substr(0, 4), "\x1b[6n");
  EXPECT_EQ(batch.substr(batch.size() - 3), "\x1b[c");
  EXPECT_NE(batch.find("\x1b_G"), std::string::npos);
}

TEST(TerminalQuery, LinuxConsoleIsNotAskedTheKittyQuery) {
  TerminalIdentity console;
  console.term = "linux";
  EXPECT_EQ(queryBatch(planQueries(console, false)).find("\x1b_G"), std::string::npos);
}

TEST(TerminalQuery, InsideTmuxOnlyTheCursorReportIsAskedOfTmuxItself) {
  TerminalIdentity inside = plainXterm();
  inside.insideTmux = true;
  const std::string batch = queryBatch(planQueries(inside, true));
  ASSERT_EQ(batch.substr(0, 11), "\x1b[6n\x1bPtmux;");
  // Everything else, the device attributes included, goes to the outer
  // terminal with each escape doubled.
  EXPECT_EQ(batch.substr(batch.size() - 6), "\x1b\x1b[c\x1b\\");
  EXPECT_EQ(batch.find("\x1b[c"), batch.size() - 5);
  // Without the passthrough tmux answers for itself and nothing is wrapped.
  EXPECT_EQ(queryBatch(planQueries(inside, false)).find("tmux;"), std::string::npos);
}

// tmux and GNU screen take a bare APC string (the kitty query) for the
// window's title, and tmux hands on only what its passthrough wraps. A
// multiplexer is known by its variables, or by TERM alone where they are
// gone (after ssh from a pane, sudo -i, env -i): that one cannot be asked
// about its passthrough.
TEST(TerminalQuery, MultiplexerIsSentNoStringQueryItWouldKeep) {
  struct Row {
    const char* name;
    Environment::Variables variables;
    bool passthrough;  // tmux says it hands sequences on
    bool kittyAsked;
  };
  const std::string tmux = "/tmp/tmux-0/default,1,0";
  for (const Row& row : {
           Row{"tmux without passthrough",
               {{"TERM", "tmux-256color"}, {"TMUX", tmux}},
               false,
               false},
           Row{"tmux with passthrough", {{"TERM", "tmux-256color"}, {"TMUX", tmux}}, true, true},
           Row{"GNU screen", {{"TERM", "screen"}, {"STY", "1.pts-0"}}, false, false},
           Row{"TERM tmux-256color alone", {{"TERM", "tmux-256color"}}, false, false},
           Row{"TERM screen alone", {{"TERM", "screen"}}, false, false},
           Row{"TERM screen.xterm-256color alone",
               {{"TERM", "screen.xterm-256color"}},
               false,
               false},
           Row{"no multiplexer", {{"TERM", "xterm-256color"}}, false, true},
       }) {
    SCOPED_TRACE(row.name);
    const TerminalIdentity identity = TerminalIdentity::from(Environment(row.variables));
    const std::string batch = queryBatch(planQueries(identity, row.passthrough));
    EXPECT_EQ(batch.find("_Gi=31") != std::string::npos, row.kittyAsked);
    const bool multiplexed =
        identity.insideTmux || identity.insideScreen || identity.multiplexerByTerm;
    EXPECT_EQ(multiplexed, row.variables.at("TERM") != "xterm-256color");
    if (multiplexed) {
      EXPECT_TRUE(testing::bareStringSequences(batch).empty());
    }
  }
}

// Known by TERM alone, tmux names itself in its version answer; the terminal
// it runs in is then asked through the passthrough, its cursor excepted.
TEST(TerminalQuery, TmuxKnownByTermIsToldByItsAnswerAndItsTerminalAskedThroughIt) {
  const TerminalIdentity identity =
      TerminalIdentity::from(Environment(Environment::Variables{{"TERM", "screen"}}));
  EXPECT_TRUE(identity.multiplexerByTerm);
  EXPECT_FALSE(identity.insideTmux);
  TerminalAnswers answers;
  answers.version = "tmux 3.3a";
  EXPECT_TRUE(tmuxAnswered(answers));
  answers.version = "XTerm(379)";
  EXPECT_FALSE(tmuxAnswered(answers));
  const std::string outer = queryBatch(outerTerminalPlan());
  EXPECT_EQ(outer.substr(0, 7), "\x1bPtmux;");
  EXPECT_EQ(outer.find("6n"), std::string::npos);
  EXPECT_NE(outer.find("\x1b\x1b_Gi=31"), std::string::npos);
  EXPECT_TRUE(testing::bareStringSequences(outer).empty());
}

TEST(TerminalQuery, Iterm2IsKnownByNameAndNotThroughAClosedTmux) {
  TerminalAnswers answers;
  answers.deviceAttributes = {62, 22};
  TerminalIdentity iterm = plainXterm();
  iterm.lcTerminal = "iTerm2";
  EXPECT_EQ(choosePictureProtocol(answers, iterm, QueryPlan{}), PictureProtocol::iterm2);
  iterm.insideTmux = true;
  EXPECT_EQ(choosePictureProtocol(answers, iterm, planQueries(iterm, false)),
            PictureProtocol::symbols);
  EXPECT_EQ(choosePictureProtocol(answers, iterm, planQueries(iterm, true)),
            PictureProtocol::iterm2);
}

// tmux's display-message answer for tmuxReportFormat: the passthrough
// counts only with a client attached; the client's features are a list of
// their own, in which only the name sixel itself counts.
TEST(TmuxReport, PassthroughWithAClientAndTheClientsSixel) {
  struct Row {
    std::string answer;
    bool passthrough;
    bool outerSixel;
  };
  for (const Row& row : {
           Row{"on,1,256,RGB,bpaste,clipboard,sixel,title\n", true, true},
           Row{"all,2,sixel", true, true},
           Row{"1,1,title,focus", true, false},
           Row{"off,1,256,sixel,sync", false, true},
           Row{"on,0,", false, false},  // detached: no terminal outside
           Row{"on,,sixel", false, true},
           Row{"on,1,sixels,nosixel,", true, false},
           Row{"on,1", true, false},  // a tmux without client_termfeatures
           Row{"", false, false},
           Row{"garbage", false, false},
       }) {
    SCOPED_TRACE(row.answer);
    const TmuxReport report = parseTmuxReport(row.answer);
    EXPECT_EQ(report.passthrough, row.passthrough);
    EXPECT_EQ(report.outerSixel, row.outerSixel);
  }
}

// Inside tmux the picture follows what reaches the screen: through the
// passthrough what the terminal outside answered; without it only a sixel
// that tmux draws itself (tmux offers sixel in its own answer, and its
// client's terminal has sixel), else text, never a picture tmux drops.
TEST(TerminalQuery, PictureAndItsRouteFollowWhatReachesTheScreen) {
  // Who answered the queries.
  enum class Answerer { vt340, kittyTerm, kitty41, xterm, tmux33, tmux35, screen };
  enum class Between { nothing, tmux, tmuxByTerm };
  struct Row {
    const char* name;
    Between between;
    bool passthrough;  // the questions went through it
    Answerer answerer;
    TmuxReport tmux;
    std::optional<PictureProtocol> forced;
    PictureChoice expected;
  };
  using enum PictureProtocol;
  using enum PictureRoute;
  using enum Answerer;
  const auto answersOf = [](Answerer answerer) {
    TerminalAnswers answers;
    answers.deviceAttributeReplies = 1;
    switch (answerer) {
      case vt340:
        answers.deviceAttributes = {63, 1, 2, 4, 6, 9};
        answers.version = "XTerm(379)";
        break;
      case kittyTerm:
        answers.deviceAttributes = {62};
        answers.kittyGraphics = true;
        answers.version = "kitty(0.26.5)";
        break;
      case kitty41:
        answers.deviceAttributes = {62};
        answers.kittyGraphics = true;
        answers.version = "kitty(0.41.1)";
        break;
      case xterm:
        answers.deviceAttributes = {65, 1, 9};
        break;
      case tmux33:
        answers.deviceAttributes = {1, 2};
        answers.version = "tmux 3.3a";
        break;
      case tmux35:
        answers.deviceAttributes = {1, 2, 4};
        answers.version = "tmux 3.5a";
        break;
      case screen:
        answers.deviceAttributes = {1, 2};
        break;
    }
    return answers;
  };
  const Between none = Between::nothing;
  const Between tmux = Between::tmux;
  const Between byTerm = Between::tmuxByTerm;
  const TmuxReport sixelOutside{.passthrough = false, .outerSixel = true};
  const TmuxReport open{.passthrough = true, .outerSixel = false};
  const PictureChoice text{symbols, direct};
  const PictureChoice sixelShown{sixel, direct};
  const PictureChoice sixelPassed{sixel, tmuxPassthrough};
  const PictureChoice sixelKept{sixel, tmuxKeeps};
  const PictureChoice kittyPassed{kitty, tmuxPassthrough};
  const Row rows[] = {
      {"xterm as a VT340", none, false, vt340, {}, {}, sixelShown},
      {"kitty", none, false, kittyTerm, {}, {}, {kitty, direct}},
      {"plain xterm", none, false, xterm, {}, {}, text},
      {"passthrough on, VT340 outside", tmux, true, vt340, open, {}, sixelPassed},
      {"passthrough on, kitty 0.26 outside", tmux, true, kittyTerm, open, {}, kittyPassed},
      // kitty 0.28 and later place the picture by cells, which tmux keeps.
      {"passthrough on, kitty 0.41 outside", tmux, true, kitty41, open, {}, {kitty, tmuxCells}},
      {"kitty 0.41 by TERM, passthrough on", byTerm, true, kitty41, {}, {}, {kitty, tmuxCells}},
      {"kitty 0.41, no tmux", none, false, kitty41, {}, {}, {kitty, direct}},
      {"tmux 3.3a, passthrough off", tmux, false, tmux33, sixelOutside, {}, text},
      {"tmux 3.5a, VT340 outside", tmux, false, tmux35, sixelOutside, {}, sixelKept},
      // kitty outside, or no client attached: no sixel outside.
      {"tmux 3.5a, no sixel outside", tmux, false, tmux35, {}, {}, text},
      // Known by TERM alone, tmux cannot be asked what its client shows.
      {"tmux 3.5a by TERM, passthrough off", byTerm, false, tmux35, {}, {}, text},
      {"tmux by TERM, passthrough on", byTerm, true, vt340, {}, {}, sixelPassed},
      {"GNU screen by TERM", byTerm, false, screen, {}, {}, text},
      // Named by the user: a sixel goes bare where tmux takes it itself;
      // anything else through the passthrough, as named.
      {"sixel named, tmux 3.5a", tmux, false, tmux35, {}, sixel, sixelKept},
      {"kitty named, tmux 3.5a", tmux, false, tmux35, sixelOutside, kitty, kittyPassed},
      {"sixel named, tmux 3.3a", tmux, false, tmux33, {}, sixel, sixelPassed},
      {"symbols named, tmux 3.5a", tmux, false, tmux35, sixelOutside, symbols, text},
      {"sixel named, no tmux", none, false, xterm, {}, sixel, sixelShown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalIdentity identity = plainXterm();
    identity.insideTmux = row.between == tmux;
    if (row.between != none) identity.term = "tmux-256color";
    identity.multiplexerByTerm = row.between == byTerm;
    const QueryPlan plan = row.between == byTerm && row.passthrough
                               ? outerTerminalPlan()
                               : planQueries(identity, row.passthrough);
    const PictureChoice choice =
        choosePicture(answersOf(row.answerer), identity, plan, row.tmux, row.forced);
    EXPECT_EQ(choice.picture, row.expected.picture);
    EXPECT_EQ(choice.route, row.expected.route);
  }
  // A console that is asked nothing (Windows', under wine in a tmux pane)
  // knows nothing of a tmux around it: a picture named goes to it as it is.
  TerminalIdentity inTmux = plainXterm();
  inTmux.insideTmux = true;
  const QueryPlan unasked{
      .askKitty = false, .passthrough = false, .askCursor = false, .asked = false};
  const PictureChoice named = choosePicture({}, inTmux, unasked, {}, sixel);
  EXPECT_EQ(named.picture, sixel);
  EXPECT_EQ(named.route, direct);
}

TEST(TerminalQuery, KittyPlacesByCellsFrom028On) {
  struct Row {
    const char* version;
    bool byCells;
  };
  for (const Row& row :
       {Row{"kitty(0.41.1)", true}, Row{"kitty(0.28.0)", true}, Row{"kitty(0.27.1)", false},
        Row{"kitty(0.26.5)", false}, Row{"kitty(1.0)", true}, Row{"kitty(0.100.2)", true},
        Row{"kitty(0)", false}, Row{"kitty()", false}, Row{"kitty", false},
        Row{"XTerm(379)", false}, Row{"", false}}) {
    SCOPED_TRACE(row.version);
    EXPECT_EQ(kittyPlacesByCells(row.version), row.byCells);
  }
}

// After the wait has timed out, a reply still on its way is no key: the
// first complete one of each form asked for and not answered is taken out,
// wherever it comes; every other byte is kept, in order.
TEST(ReplyScanner, LateRepliesAreTakenOutOfTheKeys) {
  struct Row {
    const char* name;
    std::vector<std::string> pieces;
    std::string keys;
    int lateReplies;
  };
  const Row rows[] = {
      {"the whole batch's replies at once", {xtermVt340Replies}, "", 7},
      {"keys around and between replies", {"a\x1b[12;5R", "b\x1b[?63;4c", "c"}, "abc", 2},
      {"a reply in pieces", {"\x1b[?6", "3;1", ";4c", "x"}, "x", 1},
      {"kitty's reply in pieces", {"\x1b_Gi=3", "1;OK\x1b", "\\k"}, "k", 1},
      // Only the first of a form is a reply; the attributes come last, so
      // after them nothing else is.
      {"a second cursor report", {"\x1b[3;4R\x1b[3;4R"}, "\x1b[3;4R", 1},
      {"a cursor report after the attributes", {"\x1b[?1;2c\x1b[3;4R"}, "\x1b[3;4R", 1},
      // Alt with P, _ or ] starts as a string does.
      {"Alt+P, Alt+_ and Alt+]", {"\x1bPx\x1b_y\x1b]z"}, "\x1bPx\x1b_y\x1b]z", 0},
      {"keys that are not replies", {"\x1b[A\x1b[15~\x1bOP\x1b"}, "\x1b[A\x1b[15~\x1bOP\x1b", 0},
      // A string broken by another escape was not a reply; what follows it
      // still may be.
      {"a broken string, then a reply", {"\x1b_G\x1b[5;5R"}, "\x1b_G", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReplyScanner scanner;
    scanner.stopWaiting();
    std::string keys;
    for (const std::string& piece : row.pieces) {
      scanner.feed(piece);
      keys += scanner.takeKeys();
    }
    scanner.flush();
    keys += scanner.takeKeys();
    EXPECT_EQ(keys, row.keys);
    EXPECT_EQ(scanner.lateReplies(), row.lateReplies);
  }
}

TEST(ReplyScanner, LateReplyOfAFormNotAskedIsKeys) {
  QueryPlan plan;
  plan.askKitty = false;
  ReplyScanner scanner(formsAsked(plan));
  scanner.stopWaiting();
  scanner.feed("\x1b_Gi=31;OK\x1b\\");
  scanner.flush();
  EXPECT_EQ(scanner.takeKeys(), "\x1b_Gi=31;OK\x1b\\");
}

TEST(ReplyScanner, AfterTheAnswersNothingIsHeldBack) {
  ReplyScanner scanner;
  scanner.feed("\x1b[?1;2c");
  ASSERT_TRUE(scanner.complete());
  scanner.stopWaiting();
  scanner.feed("\x1b[1;2");
  EXPECT_FALSE(scanner.pending());
  EXPECT_EQ(scanner.takeKeys(), "\x1b[1;2");
}

TEST(ReplyScanner, UnfinishedSequenceAtTheEndIsTheUsers) {
  ReplyScanner scanner;
  scanner.feed("a\x1b[1");
  EXPECT_EQ(scanner.answers().keys, "a");
  scanner.finish();
  EXPECT_EQ(scanner.answers().keys, "a\x1b[1");
  EXPECT_FALSE(scanner.complete());
}

// Once the program watches for them, the terminal's reports of focus and
// status are taken out of the keys, split or whole, after the wait too;
// before that they stay keys, as they were.
TEST(ReplyScanner, FocusAndStatusReportsAreNoKeysOnceWatched) {
  ReplyScanner scanner;
  scanner.feed("\x1b[?1;2c");
  scanner.stopWaiting();
  scanner.feed("\x1b[I");
  EXPECT_EQ(scanner.takeKeys(), "\x1b[I");
  scanner.watchEvents();
  scanner.feed("a\x1b[Ob\x1b[");
  scanner.feed("I\x1b[0nc\x1b[1I\x1b[5n");
  EXPECT_EQ(scanner.takeKeys(), "abc\x1b[1I\x1b[5n");
  EXPECT_EQ(scanner.takeEvents(),
            (std::vector<TerminalEvent>{TerminalEvent::focusOut, TerminalEvent::focusIn,
                                        TerminalEvent::statusReport}));
  EXPECT_TRUE(scanner.takeEvents().empty());
}

}  // namespace
}  // namespace pairplot
