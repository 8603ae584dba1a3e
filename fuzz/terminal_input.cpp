// What the terminal sends once the wait for its answers is over: the reply
// scanner and the key decoder fed arbitrary bytes in arbitrary pieces, with
// genuine late replies planted among them.
//
// The first byte chooses which forms of reply were asked for and are still
// outstanding. Then each byte is an operation: a piece of 1 to 64 arbitrary
// bytes from the input, one genuine reply of a form, or a pause long enough
// for whatever is held back to count as keys. Checked: every byte comes out
// either as a key's byte or as part of a reply taken, each form is taken at
// most once and never unless asked for, a planted reply of an outstanding
// form is taken (it, or a look-alike before it), and without pauses the
// pieces change nothing: the same keys as the whole stream at once. The key
// decoder, given the keys' bytes in the same pieces, decodes them as it
// decodes them whole, and holds nothing back after a pause.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "host/terminal/terminal_replies.hpp"

namespace pairplot::fuzzing {
namespace {

// One reply of each form as terminals send them, in the order of ReplyForm.
constexpr std::array<std::string_view, replyFormCount> genuineReplies{"\x1b[12;5R",
                                                                      "\x1b[4;585;720t",
                                                                      "\x1b[6;13;6t",
                                                                      "\x1b[8;45;120t",
                                                                      "\x1b[?2;0;720;585S",
                                                                      "\x1b_Gi=31;OK\x1b\\",
                                                                      "\x1bP>|XTerm(379)\x1b\\",
                                                                      "\x1b[?63;1;2;4c"};

struct Piece {
  std::string bytes;
  bool pauseAfter = false;
};

std::vector<Piece> piecesOf(ByteReader& in) {
  std::vector<Piece> pieces;
  while (!in.empty()) {
    const auto op = in.take<std::uint8_t>();
    switch (op % 4) {
      case 0:
      case 1: {
        const std::string_view text = in.takeText(1u + (op / 4u) % 64u);
        if (!text.empty()) pieces.push_back({std::string(text)});
        break;
      }
      case 2: {
        const std::size_t form = (op / 4u) % replyFormCount;
        pieces.push_back({std::string(genuineReplies[form])});
        break;
      }
      default:
        if (!pieces.empty()) pieces.back().pauseAfter = true;
        break;
    }
  }
  return pieces;
}

// The scanner and the decoder as the terminal presenter drives them.
struct Input {
  explicit Input(ReplyForms asked) : replies(asked) { replies.stopWaiting(); }
  void feed(std::string_view bytes) {
    replies.feed(bytes);
    const std::string keyBytes = replies.takeKeys();
    allKeyBytes += keyBytes;
    decoder.feed(keyBytes, keys);
  }
  void pause() {
    replies.flush();
    const std::string keyBytes = replies.takeKeys();
    allKeyBytes += keyBytes;
    decoder.feed(keyBytes, keys);
    decoder.flush(keys);
  }
  ReplyScanner replies;
  KeyDecoder decoder;
  std::string allKeyBytes;
  std::vector<std::uint8_t> keys;
};

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  ByteReader in(data, size);
  const ReplyForms asked(in.take<std::uint8_t>());
  const std::vector<Piece> pieces = piecesOf(in);

  Input input(asked);
  std::string stream;
  bool paused = false;
  for (const Piece& piece : pieces) {
    input.feed(piece.bytes);
    stream += piece.bytes;
    const auto form = std::find(genuineReplies.begin(), genuineReplies.end(), piece.bytes);
    if (form != genuineReplies.end()) {
      // After a genuine reply of a form asked for, that form is not
      // outstanding: it was taken, or a look-alike before it was.
      const auto index = static_cast<std::size_t>(form - genuineReplies.begin());
      if (asked.test(index)) PAIRPLOT_FUZZ_CHECK(!input.replies.outstanding().test(index));
    }
    if (piece.pauseAfter) {
      input.pause();
      paused = true;
    }
  }
  input.pause();
  PAIRPLOT_FUZZ_CHECK(!input.replies.pending());
  PAIRPLOT_FUZZ_CHECK(!input.decoder.pending());

  // Every byte is a key's or a taken reply's.
  PAIRPLOT_FUZZ_CHECK(input.allKeyBytes.size() + input.replies.lateReplyBytes() == stream.size());
  // Each form at most once, and only one asked for.
  const ReplyForms outstanding = input.replies.outstanding();
  PAIRPLOT_FUZZ_CHECK((outstanding & ~asked).none());
  PAIRPLOT_FUZZ_CHECK(input.replies.lateReplies() <=
                      static_cast<int>(asked.count() - outstanding.count()));
  PAIRPLOT_FUZZ_CHECK(input.keys.size() <= input.allKeyBytes.size());
  PAIRPLOT_FUZZ_CHECK(input.keys.empty() == input.allKeyBytes.empty());

  if (!paused) {
    // The pieces change nothing.
    Input whole(asked);
    whole.feed(stream);
    whole.pause();
    PAIRPLOT_FUZZ_CHECK(whole.allKeyBytes == input.allKeyBytes);
    PAIRPLOT_FUZZ_CHECK(whole.keys == input.keys);
    PAIRPLOT_FUZZ_CHECK(whole.replies.lateReplies() == input.replies.lateReplies());
  }
  // The decoder alone, the keys' bytes in one piece.
  KeyDecoder decoder;
  std::vector<std::uint8_t> keys;
  decoder.feed(input.allKeyBytes, keys);
  decoder.flush(keys);
  if (!paused) PAIRPLOT_FUZZ_CHECK(keys == input.keys);
  return 0;
}
