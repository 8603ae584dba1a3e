#pragma once
// Sorts the bytes a terminal sends into its replies to the start-up query
// and the user's keys. While the program waits for the answers, every reply
// it knows is taken. Once the wait is over (the terminal answered the last
// question, or the time ran out), a reply can still arrive late, over a slow
// link say: the first complete reply of each form that was asked for and
// not yet answered is still taken, wherever it arrives in the run, and every
// other byte is a key, in the order it came.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_observer.hpp"

namespace pairplot {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The forms of reply the start-up query asks for.
enum class ReplyForm : std::uint8_t {
  cursorPosition,    // CSI row ; column R
  windowPixels,      // CSI 4 ; height ; width t
  cellPixels,        // CSI 6 ; height ; width t
  textAreaCells,     // CSI 8 ; rows ; columns t
  sixelGeometry,     // CSI ? 2 ; status ; width ; height S
  kittyGraphics,     // APC G ... ST
  version,           // DCS > | name ST
  deviceAttributes,  // CSI ? attributes c, answered last
};
inline constexpr std::size_t replyFormCount = 8;
using ReplyForms = std::bitset<replyFormCount>;
inline ReplyForms::reference formBit(ReplyForms& forms, ReplyForm form) {
  return forms[static_cast<std::size_t>(form)];
}
inline bool hasForm(const ReplyForms& forms, ReplyForm form) {
  return forms.test(static_cast<std::size_t>(form));
}

struct TerminalAnswers {
  std::optional<CursorPosition> cursor;   // zero-based
  std::optional<PixelSize> cellPixels;    // CSI 16t
  std::optional<PixelSize> windowPixels;  // CSI 14t
  std::vector<int> deviceAttributes;      // the last primary attributes reply
  int deviceAttributeReplies = 0;
  bool kittyGraphics = false;
  bool sixelGeometryReply = false;  // XTSMGRAPHICS answered with success
  std::string version;              // XTVERSION
  std::string keys;                 // bytes typed by the user meanwhile
  bool timedOut = false;
};

// What a terminal reports of itself, once asked, at any time: the pane or
// window it shows was left or shown again (focus reports, CSI O and CSI I),
// and the answer to a status request (CSI 0 n). None of them is a key.
enum class TerminalEvent : std::uint8_t { focusIn, focusOut, statusReport };

class ReplyScanner {
 public:
  explicit ReplyScanner(ReplyForms asked = ReplyForms().set()) : outstanding_(asked) {}

  // Sequences may arrive split over several pieces; an incomplete one waits
  // for the rest.
  void feed(std::string_view bytes);
  // The wait for the answers is over: from now on only late replies of the
  // forms still outstanding are taken.
  void stopWaiting() { waiting_ = false; }
  // No more bytes are coming soon: an incomplete sequence is the user's.
  void flush();
  void finish() { flush(); }

  bool complete() const { return answers_.deviceAttributeReplies > 0; }
  // An incomplete sequence is held back.
  bool pending() const { return !pending_.empty(); }
  // The forms asked for and not answered; a terminal that has answered the
  // device attributes, its last question, answers none of them later.
  ReplyForms outstanding() const { return outstanding_; }
  // Replies taken after the wait was over, and their bytes.
  int lateReplies() const { return lateReplies_; }
  std::size_t lateReplyBytes() const { return lateReplyBytes_; }

  TerminalAnswers& answers() { return answers_; }
  // The keys' bytes so far, taken out.
  std::string takeKeys();

  // From now on the terminal's own reports are taken out of the keys too,
  // after the wait as well.
  void watchEvents() { watchingEvents_ = true; }
  // The reports so far, in order, taken out.
  std::vector<TerminalEvent> takeEvents();

 private:
  // Length of the sequence at the start of pending_: 0 while it may still
  // become one, 1 when its escape starts nothing to be held back.
  std::size_t sequenceLength() const;
  std::size_t stringLength(std::string_view text) const;
  // Whether a reply of this form is taken now (and count it as answered).
  bool take(ReplyForm form, std::size_t length);
  void classify(std::string_view sequence);
  void classifyControlSequence(std::string_view sequence);

  std::string pending_;
  TerminalAnswers answers_;
  ReplyForms outstanding_;
  bool waiting_ = true;
  bool watchingEvents_ = false;
  std::vector<TerminalEvent> events_;
  int lateReplies_ = 0;
  std::size_t lateReplyBytes_ = 0;
};

}  // namespace pairplot
