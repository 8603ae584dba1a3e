#include "host/terminal/terminal_replies.hpp"

#include <algorithm>

namespace pairplot {

namespace {

constexpr char escape = '\x1b';
// A control sequence that has not ended after this many bytes is not a
// reply, nor a string after this many (the longest reply, XTVERSION, names
// the terminal and its version).
constexpr std::size_t longestControlSequence = 64;
constexpr std::size_t longestString = 256;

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

// Whether text, the start of a sequence, starts with prefix or may still
// come to.
bool mayStartWith(std::string_view text, std::string_view prefix) {
  const std::size_t n = std::min(text.size(), prefix.size());
  return text.substr(0, n) == prefix.substr(0, n);
}

}  // namespace

std::size_t ReplyScanner::stringLength(std::string_view text) const {
  // Once the wait is over, only a string that may be a late reply is held
  // back: Alt with P, _ or ] sends the same first two bytes as a string.
  if (!waiting_) {
    const bool kitty = text[1] == '_' && hasForm(outstanding_, ReplyForm::kittyGraphics) &&
                       mayStartWith(text, "\x1b_G");
    const bool version = text[1] == 'P' && hasForm(outstanding_, ReplyForm::version) &&
                         mayStartWith(text, "\x1bP>|");
    if (!kitty && !version) return 1;
  }
  const bool belEnds = text[1] == ']';
  for (std::size_t i = 2; i < text.size(); ++i) {
    if (belEnds && text[i] == '\a') return i + 1;
    // No reply holds an escape other than its terminator's: another one
    // means the string was not a reply.
    if (text[i] == escape) {
      if (i + 1 == text.size()) return 0;
      return text[i + 1] == '\\' ? i + 2 : 1;
    }
    if (i >= longestString) return 1;
  }
  return 0;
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
    case ']':
      return stringLength(text);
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
    if (!waiting_ && outstanding_.none() && !watchingEvents_) {
      // Nothing more is expected: everything is keys.
      answers_.keys.append(pending_, start, std::string::npos);
      start = pending_.size();
      break;
    }
    if (start > 0) {
      pending_.erase(0, start);
      start = 0;
    }
    const std::size_t length = sequenceLength();
    if (length == 0) return;  // wait for the rest
    if (length == 1) {
      answers_.keys += escape;
    } else {
      classify(std::string_view(pending_).substr(0, length));
    }
    start = length;
  }
  pending_.erase(0, start);
}

void ReplyScanner::flush() {
  answers_.keys += pending_;
  pending_.clear();
}

std::vector<TerminalEvent> ReplyScanner::takeEvents() {
  std::vector<TerminalEvent> events;
  events.swap(events_);
  return events;
}

std::string ReplyScanner::takeKeys() {
  std::string keys;
  keys.swap(answers_.keys);
  return keys;
}

bool ReplyScanner::take(ReplyForm form, std::size_t length) {
  if (waiting_) {
    formBit(outstanding_, form) = false;
    return true;
  }
  if (!hasForm(outstanding_, form)) return false;
  formBit(outstanding_, form) = false;
  ++lateReplies_;
  lateReplyBytes_ += length;
  return true;
}

void ReplyScanner::classify(std::string_view sequence) {
  if (sequence[1] == '[') {
    classifyControlSequence(sequence);
  } else if (sequence[1] == 'P' && sequence.substr(2, 2) == ">|" &&
             take(ReplyForm::version, sequence.size())) {
    answers_.version = sequence.substr(4, sequence.size() - 6);
  } else if (sequence[1] == '_' && sequence.substr(2, 1) == "G" &&
             take(ReplyForm::kittyGraphics, sequence.size())) {
    if (sequence.find(";OK") != std::string_view::npos) answers_.kittyGraphics = true;
  } else if (sequence[1] == ']' && waiting_) {
    // A reply to nothing we asked; not typing either.
  } else {
    answers_.keys += sequence;
  }
}

void ReplyScanner::classifyControlSequence(std::string_view sequence) {
  const ControlSequence parsed = parseControlSequence(sequence);
  const std::vector<int>& p = parsed.parameters;
  const std::size_t length = sequence.size();
  bool taken = false;
  if (parsed.hasIntermediates) {
    // No reply has intermediates.
  } else if (watchingEvents_ && parsed.prefix == 0 && p.empty() &&
             (parsed.final == 'I' || parsed.final == 'O')) {
    events_.push_back(parsed.final == 'I' ? TerminalEvent::focusIn : TerminalEvent::focusOut);
    taken = true;
  } else if (watchingEvents_ && parsed.final == 'n' && parsed.prefix == 0 && p.size() == 1 &&
             p[0] == 0) {
    events_.push_back(TerminalEvent::statusReport);
    taken = true;
  } else if (parsed.final == 'R' && parsed.prefix == 0 && p.size() == 2) {
    // Modified function keys look like a cursor report: while the answers
    // are awaited, only the first report before the attributes counts.
    const bool first = !answers_.cursor && answers_.deviceAttributeReplies == 0;
    taken = (first || !waiting_) && take(ReplyForm::cursorPosition, length);
    if (taken && waiting_) {
      answers_.cursor = CursorPosition{std::max(p[0], 1) - 1, std::max(p[1], 1) - 1};
    }
  } else if (parsed.final == 't' && parsed.prefix == 0 && p.size() == 3) {
    // 4: the text area, 6: one cell, both as height; width. 8 (rows; columns)
    // is not used: the window size comes from the terminal driver.
    if (p[0] == 4 && take(ReplyForm::windowPixels, length)) {
      answers_.windowPixels = PixelSize{p[2], p[1]};
      taken = true;
    } else if (p[0] == 6 && take(ReplyForm::cellPixels, length)) {
      answers_.cellPixels = PixelSize{p[2], p[1]};
      taken = true;
    } else if (p[0] == 8) {
      taken = take(ReplyForm::textAreaCells, length);
    } else {
      taken = waiting_;
    }
  } else if (parsed.final == 'S' && parsed.prefix == '?') {
    taken = take(ReplyForm::sixelGeometry, length);
    if (taken && p.size() >= 2 && p[0] == 2 && p[1] == 0) answers_.sixelGeometryReply = true;
  } else if (parsed.final == 'c' && parsed.prefix == '?') {
    taken = take(ReplyForm::deviceAttributes, length);
    if (taken) {
      if (waiting_) answers_.deviceAttributes = p;
      ++answers_.deviceAttributeReplies;
      // Answered in order: nothing asked before it is still coming.
      outstanding_.reset();
    }
  } else if (parsed.final == 'c' && parsed.prefix == '>') {
    // Secondary device attributes: a reply, not a key, while waiting.
    taken = waiting_;
  }
  if (!taken) answers_.keys += sequence;
}

}  // namespace pairplot
