// The line that stands while the program waits: the bytes it sends to show
// itself, to be written over and to go, in place and above the typing,
// where the rows the typing took are counted from what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/standing_line.hpp"

namespace pairplot {
namespace {

class RecordingTerminal : public ErrorStreamTerminal {
 public:
  RecordingTerminal(std::string& written, int columns, int rows)
      : written_(written), columns_(columns), rows_(rows) {}
  void write(std::string_view bytes) override { written_ += bytes; }
  int columns() const override { return columns_; }
  int rows() const override { return rows_; }

 private:
  std::string& written_;
  int columns_;
  int rows_;
};

StandingLine lineOn(std::string& written, StandingLine::Place place, int columns = 20,
                    int rows = 10) {
  return StandingLine(std::make_unique<RecordingTerminal>(written, columns, rows), place);
}

TEST(StandingLine, InPlaceIsWrittenOverOnItsRowAndErasedFromIt) {
  std::string written;
  {
    StandingLine line = lineOn(written, StandingLine::Place::inPlace);
    line.show("reading, 0 bytes");
    line.show("reading, 12 bytes");
    // Cut one short of the width, so that it never wraps.
    line.show("a line longer than the terminal");
    line.takeAway();
    line.takeAway();
  }
  EXPECT_EQ(written,
            "\rreading, 0 bytes\x1b[K"
            "\rreading, 12 bytes\x1b[K"
            "\ra line longer than \x1b[K"
            "\r\x1b[K");
}

// The rows the typing took below the line, and so how far up the line is
// found, from what was typed on a terminal 20 columns wide.
TEST(StandingLine, AboveTheTypingIsFoundAgainAfterTheRowsTyped) {
  const struct {
    const char* what;
    std::string typed;
    int movedDown;  // rows something else wrote below
    int rowsUp;     // 0: the line has gone off the top: shown anew, below
  } cases[] = {
      {"nothing typed", "", 0, 1},
      {"one line", "1,2\n", 0, 2},
      {"three lines", "1,2\n3,4\n5,6\n", 0, 4},
      {"a line not ended", "1,2\n3,", 0, 2},
      {"a line of the width exactly", std::string(20, '7') + "\n", 0, 2},
      {"a line one past the width", std::string(21, '7') + "\n", 0, 3},
      {"tabs, which stop at the last column", "\t\t\t1\n", 0, 2},
      {"control characters, echoed as two", std::string(10, '\x01') + "1\n", 0, 3},
      {"UTF-8 characters, one cell each",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n",
       0, 2},
      {"a console line below", "1,2\n", 1, 3},
      {"off the top of ten rows", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", 0, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    std::string written;
    StandingLine line = lineOn(written, StandingLine::Place::aboveTyping);
    line.show("reading");
    EXPECT_EQ(written, "\rreading\x1b[K\r\n");
    line.typed({reinterpret_cast<const std::uint8_t*>(row.typed.data()), row.typed.size()});
    if (row.movedDown > 0) line.movedDown(row.movedDown);
    written.clear();
    line.show("reading, more");
    const std::string up = "\x1b[" + std::to_string(std::max(row.rowsUp, 1)) + "A";
    EXPECT_EQ(written, row.rowsUp == 0 ? "\rreading, more\x1b[K\r\n"
                                       : "\x1b"
                                         "7" +
                                             up +
                                             "\rreading, more\x1b[K\x1b"
                                             "8");
    written.clear();
    line.takeAway();
    EXPECT_EQ(written,
              "\x1b"
              "7" +
                  up +
                  "\x1b[M\x1b"
                  "8\x1b[A");
  }
}

}  // namespace
}  // namespace pairplot
