#include "host/terminal/terminal_query.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace pairplot {

namespace {

constexpr char escape = '\x1b';

std::string valueOr(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  return value ? std::string(*value) : std::string();
}

}  // namespace

TerminalIdentity TerminalIdentity::from(const Environment& environment) {
  TerminalIdentity identity;
  identity.term = valueOr(environment, "TERM");
  const auto tmux = environment.get("TMUX");
  identity.insideTmux = tmux.has_value() && !tmux->empty();
  // The socket path ends at the first comma: "/tmp/tmux-1000/default,3012,0" gives
  // "/tmp/tmux-1000/default". Without a comma, find returns npos and the whole value is kept.
  if (identity.insideTmux) identity.tmuxSocket = std::string(tmux->substr(0, tmux->find(',')));
  identity.tmuxPane = valueOr(environment, "TMUX_PANE");
  const auto screen = environment.get("STY");
  identity.insideScreen = !identity.insideTmux && screen.has_value() && !screen->empty();
  const std::string_view term = identity.term;
  identity.multiplexerByTerm = !identity.insideTmux && !identity.insideScreen &&
                               (term.starts_with("tmux") || term.starts_with("screen"));
  identity.utf8Locale = hasUtf8Locale(environment);
  identity.termProgram = valueOr(environment, "TERM_PROGRAM");
  identity.lcTerminal = valueOr(environment, "LC_TERMINAL");
  const auto windowsTerminal = environment.get("WT_SESSION");
  identity.windowsTerminal = windowsTerminal.has_value() && !windowsTerminal->empty();
  return identity;
}

QueryPlan planQueries(const TerminalIdentity& identity, bool tmuxAllowsPassthrough) {
  QueryPlan plan;
  plan.passthrough = identity.insideTmux && tmuxAllowsPassthrough;
  // A multiplexer shows or keeps string sequences that are not wrapped for
  // it: inside tmux they go only through its passthrough, and GNU screen
  // has no passthrough it can be asked about, so there they are not sent;
  // nor where TERM alone says a multiplexer is there.
  const bool multiplexed =
      identity.insideTmux || identity.insideScreen || identity.multiplexerByTerm;
  plan.askKitty = !isLinuxConsole(identity.term) && (!multiplexed || plan.passthrough);
  return plan;
}

bool tmuxAnswered(const TerminalAnswers& answers) { return answers.version.starts_with("tmux "); }

QueryPlan outerTerminalPlan() {
  return QueryPlan{.askKitty = true, .passthrough = true, .askCursor = false};
}

std::string wrapForTmux(std::string_view bytes) {
  std::string wrapped = "\x1bPtmux;";
  for (const char c : bytes) {
    if (c == escape) wrapped += escape;
    wrapped += c;
  }
  wrapped += "\x1b\\";
  return wrapped;
}

std::string queryBatch(const QueryPlan& plan) {
  // The cursor position is always the pane's own, never the outer terminal's.
  std::string batch = plan.askCursor ? "\x1b[6n" : "";
  std::string asked = "\x1b[14t\x1b[16t\x1b[18t\x1b[?2;1;0S";
  if (plan.askKitty) asked += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  // The attributes request must stay last: its reply makes the scanner complete, so the answer to
  // a query placed after it could end up among the keys.
  asked += "\x1b[>0q\x1b[c";
  batch += plan.passthrough ? wrapForTmux(asked) : asked;
  return batch;
}

// A form left set without its query would, after a timeout, cost the user a key: a modified F3
// sent as CSI 1;5R would be taken for a late cursor report.
ReplyForms formsAsked(const QueryPlan& plan) {
  ReplyForms forms;
  forms.set();
  if (!plan.askKitty) formBit(forms, ReplyForm::kittyGraphics) = false;
  if (!plan.askCursor) formBit(forms, ReplyForm::cursorPosition) = false;
  return forms;
}

TerminalAnswers askTerminal(TerminalDevice& device, const QueryPlan& plan, int timeoutMs) {
  ReplyScanner scanner(formsAsked(plan));
  TerminalAnswers answers = askTerminal(device, plan, timeoutMs, scanner);
  // This scanner dies here, so a sequence it still holds back is moved to the keys, behind those
  // already returned.
  scanner.flush();
  answers.keys += scanner.takeKeys();
  return answers;
}

TerminalAnswers askTerminal(TerminalDevice& device, const QueryPlan& plan, int timeoutMs,
                            ReplyScanner& scanner) {
  using Clock = std::chrono::steady_clock;
  const bool wasRaw = device.isRaw();
  device.enterRaw();
  device.write(queryBatch(plan));
  // The deadline is fixed once, so steady typing cannot prolong the wait: with 1000 ms, a chunk
  // after 300 leaves the next read 700.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string chunk;
  while (!scanner.complete()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      scanner.answers().timedOut = true;
      break;
    }
    chunk.clear();
    const ReadOutcome outcome = device.read(chunk, static_cast<int>(left));
    if (outcome == ReadOutcome::data) {
      scanner.feed(chunk);
    } else if (outcome == ReadOutcome::timeout) {
      scanner.answers().timedOut = true;
      break;
    } else if (outcome == ReadOutcome::closed) {
      break;
    }
  }
  // What is still on its way is sorted as it arrives, a late reply among it.
  scanner.stopWaiting();
  if (!wasRaw) device.leaveRaw();
  // Copied before the scanner's keys are cleared, so typed bytes are handed over exactly once.
  TerminalAnswers answers = scanner.answers();
  scanner.answers().keys.clear();
  return answers;
}

namespace {

bool offersSixel(const TerminalAnswers& answers) {
  return std::find(answers.deviceAttributes.begin(), answers.deviceAttributes.end(), 4) !=
         answers.deviceAttributes.end();
}

}  // namespace

TmuxReport parseTmuxReport(std::string_view answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
    answer.remove_suffix(1);
  }
  const std::size_t first = answer.find(',');
  if (first == std::string_view::npos) return {};
  const std::size_t second = answer.find(',', first + 1);
  const std::string_view allowed = answer.substr(0, first);
  const std::string_view attached = answer.substr(first + 1, second - std::min(second, first + 1));
  TmuxReport report;
  // With no client attached there is no outer terminal to hand anything to.
  report.passthrough = (allowed == "1" || allowed == "on" || allowed == "all") &&
                       !attached.empty() && attached != "0";
  if (second == std::string_view::npos) return report;
  // The features are a list of names separated by commas.
  std::string_view features = answer.substr(second + 1);
  while (!features.empty()) {
    const std::size_t end = std::min(features.find(','), features.size());
    if (features.substr(0, end) == "sixel") report.outerSixel = true;
    features.remove_prefix(std::min(end + 1, features.size()));
  }
  return report;
}

bool kittyPlacesByCells(std::string_view version) {
  constexpr std::string_view name = "kitty(";
  if (!version.starts_with(name)) return false;
  version.remove_prefix(name.size());
  int major = 0;
  int minor = 0;
  const auto [afterMajor, majorError] =
      std::from_chars(version.data(), version.data() + version.size(), major);
  if (majorError != std::errc() || afterMajor == version.data() + version.size() ||
      *afterMajor != '.') {
    return false;
  }
  const auto [afterMinor, minorError] =
      std::from_chars(afterMajor + 1, version.data() + version.size(), minor);
  if (minorError != std::errc()) return false;
  return major > 0 || minor >= 28;
}

PictureChoice choosePicture(const TerminalAnswers& answers, const TerminalIdentity& identity,
                            const QueryPlan& plan, const TmuxReport& tmux,
                            std::optional<PictureProtocol> forced) {
  PictureChoice choice;
  // tmux is there by its variables, or by its own answer where TERM alone
  // says so (the terminal outside answered instead where the passthrough
  // took the questions).
  const bool tmuxBetween = plan.asked && (identity.insideTmux || plan.passthrough ||
                                          (identity.multiplexerByTerm && tmuxAnswered(answers)));
  if (!tmuxBetween || plan.passthrough) {
    choice.picture = forced.value_or(choosePictureProtocol(answers, identity, plan));
    if (tmuxBetween) {
      const bool byCells =
          choice.picture == PictureProtocol::kitty && kittyPlacesByCells(answers.version);
      choice.route = byCells ? PictureRoute::tmuxCells : PictureRoute::tmuxPassthrough;
    }
  } else if (offersSixel(answers) &&
             (forced ? *forced == PictureProtocol::sixel : tmux.outerSixel)) {
    // tmux offers sixel only where it is built to draw it itself (3.4 and
    // later), whatever the terminal outside can do; it draws it there only
    // where that terminal has sixel too.
    choice.picture = PictureProtocol::sixel;
    choice.route = PictureRoute::tmuxKeeps;
  } else if (forced) {
    choice.picture = *forced;
    choice.route = PictureRoute::tmuxPassthrough;
  }
  if (choice.picture == PictureProtocol::symbols) choice.route = PictureRoute::direct;
  return choice;
}

PictureProtocol choosePictureProtocol(const TerminalAnswers& answers,
                                      const TerminalIdentity& identity, const QueryPlan& plan) {
  if (answers.kittyGraphics) return PictureProtocol::kitty;
  if (offersSixel(answers)) return PictureProtocol::sixel;
  // tmux names itself in TERM_PROGRAM; an iTerm2 outside it is reached only
  // through the passthrough, and never through GNU screen.
  const bool multiplexed =
      identity.insideTmux || identity.insideScreen || identity.multiplexerByTerm;
  const bool reachesTerminal = !multiplexed || plan.passthrough;
  if (reachesTerminal && (identity.termProgram == "iTerm.app" ||
                          identity.termProgram == "WezTerm" || identity.lcTerminal == "iTerm2")) {
    return PictureProtocol::iterm2;
  }
  return PictureProtocol::symbols;
}

}  // namespace pairplot
