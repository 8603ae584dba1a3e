// The line about standard input that waits: its words, when it appears, how
// it follows what has come, and that it is gone at the end for good.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/standard_input_notice.hpp"

namespace pairplot {
namespace {

using std::chrono::milliseconds;

// Counts below 100000 are written in full, larger ones in decimal units: 100000 gives 100 kB and
// 123456789 gives 123 MB. Without keys the clause after the semicolon is left out.
TEST(StandardInputNotice, SaysHowMuchHasComeAndHowToEndTheKeyboardsData) {
  const struct {
    std::uint64_t given;
    const char* keys;
    const char* line;
  } cases[] = {
      {0, "", "pairplot: reading standard input, 0 bytes so far"},
      {1, "", "pairplot: reading standard input, 1 byte so far"},
      {99'999, "", "pairplot: reading standard input, 99999 bytes so far"},
      {100'000, "", "pairplot: reading standard input, 100 kB so far"},
      {123'456'789, "", "pairplot: reading standard input, 123 MB so far"},
      {12, "Ctrl-D", "pairplot: reading standard input, 12 bytes so far; Ctrl-D ends the data"},
  };
  for (const auto& row : cases) EXPECT_EQ(standardInputLine(row.given, row.keys), row.line);
}

// The notice owns its terminal, so what is written goes to a string outside it, which must outlive
// this object.
class RecordingTerminal : public ErrorStreamTerminal {
 public:
  explicit RecordingTerminal(std::string& written) : written_(written) {}
  void write(std::string_view bytes) override { written_ += bytes; }
  int columns() const override { return 100; }
  int rows() const override { return 25; }

 private:
  std::string& written_;
};

struct NoticeOnTerminal {
  explicit NoticeOnTerminal(bool keyboard)
      : notice(std::make_unique<RecordingTerminal>(written), keyboard, [this] { return now; }) {}
  void at(int ms) { now = std::chrono::steady_clock::time_point(milliseconds(ms)); }
  std::string take() { return std::exchange(written, std::string()); }

  // Declared before notice, whose terminal refers to this string and whose clock reads now:
  // members are built in this order and destroyed in reverse.
  std::string written;
  std::chrono::steady_clock::time_point now{};
  StandardInputNotice notice;
};

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(StandardInputNotice, StandsInPlaceForAPipeFromASecondOnUntilTheEnd) {
  NoticeOnTerminal pipe(false);
  pipe.at(0);
  pipe.notice.waiting(0);
  pipe.at(900);
  pipe.notice.waiting(100);
  EXPECT_EQ(pipe.take(), "") << "not before a second";
  pipe.at(1000);
  pipe.notice.waiting(100);
  EXPECT_EQ(pipe.take(), "\r" + standardInputLine(100, "") + "\x1b[K");
  pipe.at(1100);
  pipe.notice.waiting(200);
  EXPECT_EQ(pipe.take(), "") << "written over at most four times a second";
  // 300 ms after the last write, past the quarter second that held back the call at 1100.
  pipe.at(1300);
  pipe.notice.waiting(200);
  EXPECT_EQ(pipe.take(), "\r" + standardInputLine(200, "") + "\x1b[K");
  // Again 300 ms later, so it is the unchanged count, not the time, that keeps this call quiet.
  pipe.at(1600);
  pipe.notice.waiting(200);
  EXPECT_EQ(pipe.take(), "") << "the same words are not written again";
  // An empty span is the end of the data.
  pipe.notice.came({});
  EXPECT_EQ(pipe.take(), "\r\x1b[K");
  pipe.at(5000);
  pipe.notice.waiting(300);
  EXPECT_EQ(pipe.take(), "") << "never again after the end";
}

TEST(StandardInputNotice, StandsAboveTheKeyboardsTypingAndTheConsolesLines) {
  NoticeOnTerminal keyboard(true);
  keyboard.at(0);
  keyboard.notice.waiting(0);
  keyboard.at(1200);
  keyboard.notice.waiting(0);
  EXPECT_EQ(keyboard.take(), "\r" + standardInputLine(0, endOfDataKeys()) + "\x1b[K\r\n");
  keyboard.notice.came(bytesOf("1,2\n"));
  keyboard.notice.cursorMoved({0, 0});
  keyboard.notice.cursorMoved({1, 0});  // "Error in data", say
  keyboard.notice.came(bytesOf("x,y\n"));
  keyboard.notice.scrolledUp(0, 24, 7);
  EXPECT_EQ(keyboard.take(), "") << "nothing is written while lines come";
  keyboard.at(1600);
  keyboard.notice.waiting(8);
  // The line now stands five rows up: one for the line end written after it, two for the typed
  // lines, one for the cursor's move from row 0 to 1 and one for the scroll. Escape 7 and escape 8
  // save and restore the cursor around the rewrite. The literals are split because a 7 or 8 right
  // after \x1b would be read as part of the hex escape.
  EXPECT_EQ(keyboard.take(),
            "\x1b"
            "7\x1b[5A\r" +
                standardInputLine(8, endOfDataKeys()) +
                "\x1b[K\x1b"
                "8");
  keyboard.notice.came({});
  // Deleting the line pulls the rows below it up by one, so the restored cursor has to go up one
  // as well.
  EXPECT_EQ(keyboard.take(),
            "\x1b"
            "7\x1b[5A\x1b[M\x1b"
            "8\x1b[A");
}

TEST(StandardInputNotice, GoesAsTheDisplayChangesModeAndShowsNothingWithoutATerminal) {
  NoticeOnTerminal keyboard(true);
  keyboard.at(0);
  keyboard.notice.waiting(0);
  keyboard.at(1000);
  keyboard.notice.waiting(0);
  keyboard.take();
  keyboard.notice.modeSet(0x12);
  EXPECT_EQ(keyboard.take(),
            "\x1b"
            "7\x1b[1A\x1b[M\x1b"
            "8\x1b[A");
  keyboard.at(3000);
  keyboard.notice.waiting(0);
  EXPECT_EQ(keyboard.take(), "");

  std::chrono::steady_clock::time_point now{};
  // A null terminal is allowed: the calls must do nothing, even after two seconds, when a line
  // would otherwise be due. Nothing is recorded here, so the test is that they return.
  StandardInputNotice none(nullptr, false, [&now] { return now; });
  now += milliseconds(2000);
  none.waiting(5);
  none.came(bytesOf("5"));
  none.came({});
}

}  // namespace
}  // namespace pairplot
