#include "host/terminal/terminal_query.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>

extern char** environ;

namespace pairplot {

namespace {

constexpr char escape = '\x1b';
// A sequence that has not ended after this many bytes is not a reply.
constexpr std::size_t longestControlSequence = 64;

std::string valueOr(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  return value ? std::string(*value) : std::string();
}

struct ControlSequence {
  char prefix = 0;  // one of < = > ? or 0
  std::vector<int> parameters;
  bool hasIntermediates = false;
  char final = 0;
};

// The parts of "ESC [ prefix parameters intermediates final".
ControlSequence parseControlSequence(std::string_view sequence) {
  ControlSequence parsed;
  std::size_t i = 2;
  if (i < sequence.size() && std::string_view("<=>?").find(sequence[i]) != std::string_view::npos) {
    parsed.prefix = sequence[i++];
  }
  const std::size_t end = sequence.size() - 1;
  parsed.final = sequence[end];
  int value = 0;
  bool any = false;
  for (; i < end; ++i) {
    const char c = sequence[i];
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 99999);
      any = true;
    } else if (c == ';') {
      parsed.parameters.push_back(value);
      value = 0;
      any = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      parsed.hasIntermediates = true;
    }
  }
  if (any) parsed.parameters.push_back(value);
  return parsed;
}

// Index just past the string terminator (ESC \, or BEL where allowed), or 0.
std::size_t stringEnd(std::string_view text, bool belEnds) {
  for (std::size_t i = 2; i < text.size(); ++i) {
    if (belEnds && text[i] == '\a') return i + 1;
    if (text[i] == escape && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
  }
  return 0;
}

}  // namespace

TerminalIdentity TerminalIdentity::from(const Environment& environment) {
  TerminalIdentity identity;
  identity.term = valueOr(environment, "TERM");
  const auto tmux = environment.get("TMUX");
  identity.insideTmux = tmux.has_value() && !tmux->empty();
  if (identity.insideTmux) identity.tmuxSocket = std::string(tmux->substr(0, tmux->find(',')));
  identity.tmuxPane = valueOr(environment, "TMUX_PANE");
  const auto screen = environment.get("STY");
  identity.insideScreen = !identity.insideTmux && screen.has_value() && !screen->empty();
  identity.termProgram = valueOr(environment, "TERM_PROGRAM");
  identity.lcTerminal = valueOr(environment, "LC_TERMINAL");
  return identity;
}

QueryPlan planQueries(const TerminalIdentity& identity, bool tmuxAllowsPassthrough) {
  QueryPlan plan;
  plan.passthrough = identity.insideTmux && tmuxAllowsPassthrough;
  // A multiplexer shows or keeps string sequences that are not wrapped for
  // it: inside tmux they go only through its passthrough, and GNU screen
  // has no passthrough it can be asked about, so there they are not sent.
  const bool multiplexed = identity.insideTmux || identity.insideScreen;
  plan.askKitty = identity.term != "linux" && (!multiplexed || plan.passthrough);
  return plan;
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
  std::string batch = "\x1b[6n";
  std::string asked = "\x1b[14t\x1b[16t\x1b[18t\x1b[?2;1;0S";
  if (plan.askKitty) asked += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  asked += "\x1b[>0q\x1b[c";
  batch += plan.passthrough ? wrapForTmux(asked) : asked;
  return batch;
}

std::size_t ReplyScanner::sequenceLength() const {
  const std::string_view text(pending_);
  if (text.size() < 2) return 0;
  switch (text[1]) {
    case '[':
      for (std::size_t i = 2; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x40 && c <= 0x7E) return i + 1;
        if (c < 0x20 || c > 0x3F || i >= longestControlSequence) return 1;
      }
      return 0;
    case 'P':
    case '_':
      return stringEnd(text, false);
    case ']':
      return stringEnd(text, true);
    case 'O':
      return text.size() >= 3 ? 3 : 0;
    default:
      return 1;
  }
}

void ReplyScanner::feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t start = 0;
  while (start < pending_.size()) {
    if (pending_[start] != escape) {
      const std::size_t next = pending_.find(escape, start);
      const std::size_t end = next == std::string::npos ? pending_.size() : next;
      answers_.keys.append(pending_, start, end - start);
      start = end;
      continue;
    }
    if (start > 0) {
      pending_.erase(0, start);
      start = 0;
    }
    const std::size_t length = sequenceLength();
    if (length == 0) return;  // wait for the rest
    classify(std::string_view(pending_).substr(0, length));
    start = length;
  }
  pending_.erase(0, start);
}

void ReplyScanner::finish() {
  answers_.keys += pending_;
  pending_.clear();
}

void ReplyScanner::classify(std::string_view sequence) {
  if (sequence.size() >= 3 && sequence[1] == '[') {
    classifyControlSequence(sequence);
  } else if (sequence.size() >= 2 && sequence[1] == 'P') {
    if (sequence.substr(2, 2) == ">|") answers_.version = sequence.substr(4, sequence.size() - 6);
  } else if (sequence.size() >= 2 && sequence[1] == '_') {
    if (sequence.substr(2, 1) == "G" && sequence.find(";OK") != std::string_view::npos) {
      answers_.kittyGraphics = true;
    }
  } else if (sequence.size() >= 2 && sequence[1] == ']') {
    // A reply to nothing we asked; not typing either.
  } else {
    answers_.keys += sequence;
  }
}

void ReplyScanner::classifyControlSequence(std::string_view sequence) {
  const ControlSequence parsed = parseControlSequence(sequence);
  const std::vector<int>& p = parsed.parameters;
  if (parsed.hasIntermediates) {
    answers_.keys += sequence;
  } else if (parsed.final == 'R' && parsed.prefix == 0 && p.size() == 2 && !answers_.cursor &&
             answers_.deviceAttributeReplies == 0) {
    answers_.cursor = CursorPosition{std::max(p[0], 1) - 1, std::max(p[1], 1) - 1};
  } else if (parsed.final == 't' && parsed.prefix == 0 && p.size() == 3) {
    // 4: the text area, 6: one cell, both as height; width. 8 (rows; columns)
    // is not used: the window size comes from the terminal driver.
    if (p[0] == 4) answers_.windowPixels = PixelSize{p[2], p[1]};
    if (p[0] == 6) answers_.cellPixels = PixelSize{p[2], p[1]};
  } else if (parsed.final == 'S' && parsed.prefix == '?') {
    if (p.size() >= 2 && p[0] == 2 && p[1] == 0) answers_.sixelGeometryReply = true;
  } else if (parsed.final == 'c' && parsed.prefix == '?') {
    answers_.deviceAttributes = p;
    ++answers_.deviceAttributeReplies;
  } else if (parsed.final == 'c' && parsed.prefix == '>') {
    // Secondary device attributes: a reply, not a key.
  } else {
    answers_.keys += sequence;
  }
}

TerminalAnswers askTerminal(TerminalDevice& device, const QueryPlan& plan, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const bool wasRaw = device.isRaw();
  device.enterRaw();
  device.write(queryBatch(plan));
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ReplyScanner scanner;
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
  scanner.finish();
  if (!wasRaw) device.leaveRaw();
  return scanner.answers();
}

bool tmuxAllowsPassthrough(const TerminalIdentity& identity) {
  if (!identity.insideTmux) return false;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> words{"tmux"};
  if (!identity.tmuxSocket.empty()) words.insert(words.end(), {"-S", identity.tmuxSocket});
  words.insert(words.end(), {"display-message", "-p"});
  if (!identity.tmuxPane.empty()) words.insert(words.end(), {"-t", identity.tmuxPane});
  // With no client attached there is no outer terminal to answer.
  words.emplace_back("#{allow-passthrough},#{session_attached}");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string answer;
  if (spawned == 0) {
    // tmux answers at once; a server that hangs must not hold up the program.
    pollfd ready{pipeFds[0], POLLIN, 0};
    char buffer[64];
    while (answer.size() < 64 && ::poll(&ready, 1, 1000) > 0) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(pipeFds[0]);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  const std::size_t comma = answer.find(',');
  if (comma == std::string::npos) return false;
  const std::string allowed = answer.substr(0, comma);
  const std::string attached = answer.substr(comma + 1);
  return (allowed == "1" || allowed == "on" || allowed == "all") && !attached.empty() &&
         attached != "0";
}

PictureProtocol choosePictureProtocol(const TerminalAnswers& answers,
                                      const TerminalIdentity& identity, const QueryPlan& plan) {
  if (answers.kittyGraphics) return PictureProtocol::kitty;
  if (std::find(answers.deviceAttributes.begin(), answers.deviceAttributes.end(), 4) !=
      answers.deviceAttributes.end()) {
    return PictureProtocol::sixel;
  }
  // tmux names itself in TERM_PROGRAM; an iTerm2 outside it is reached only
  // through the passthrough, and never through GNU screen.
  const bool reachesTerminal = (!identity.insideTmux || plan.passthrough) && !identity.insideScreen;
  if (reachesTerminal && (identity.termProgram == "iTerm.app" ||
                          identity.termProgram == "WezTerm" || identity.lcTerminal == "iTerm2")) {
    return PictureProtocol::iterm2;
  }
  return PictureProtocol::symbols;
}

}  // namespace pairplot
