// File bytes and names made safe to show on a terminal.
#include "app/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pairplot {
namespace {

TEST(ShownText, QuotedLinesEscapeEveryByteATerminalCouldTakeAsControl) {
  const struct {
    std::string bytes;
    bool cut;
    const char* shown;
  } rows[] = {
      {"5,", false, "\"5,\""},
      {"", false, "\"\""},
      {"\x1b[31m", false, "\"\\x1b[31m\""},
      {std::string("a\0b\tc\r\n\x7f", 8), false, "\"a\\x00b\\x09c\\x0d\\x0a\\x7f\""},
      {"caf\xc3\xa9 \x9b", false, "\"caf\\xc3\\xa9 \\x9b\""},  // over 127, even as UTF-8
      {"say \"x\" \\ y", false, "\"say \\\"x\\\" \\\\ y\""},
      {"the first forty bytes", true, "\"the first forty bytes\"..."},
  };
  for (const auto& row : rows) EXPECT_EQ(quotedLine(row.bytes, row.cut), row.shown) << row.shown;
}

TEST(ShownText, NamesKeepTheirUtf8AndLoseTheirControls) {
  EXPECT_EQ(shownName("data.dat"), "data.dat");
  EXPECT_EQ(shownName("donn\xc3\xa9"
                      "es.dat"),
            "donn\xc3\xa9"
            "es.dat");
  EXPECT_EQ(shownName("a\x1b]0;x\x07.dat"), "a\\x1b]0;x\\x07.dat");
  // A C1 control in UTF-8, a lone continuation byte, an overlong form and
  // a sequence cut short are no characters to print.
  EXPECT_EQ(shownName("\xc2\x9b"
                      "2J"),
            "\\xc2\\x9b2J");
  EXPECT_EQ(shownName("\x80x"), "\\x80x");
  EXPECT_EQ(shownName("\xc0\xae"), "\\xc0\\xae");
  EXPECT_EQ(shownName("x\xe2\x82"), "x\\xe2\\x82");
}

TEST(ShownText, ShellWordsReadBackAsTheName) {
  EXPECT_EQ(shellWord("runs/data-1.dat"), "runs/data-1.dat");
  EXPECT_EQ(shellWord("my data.dat"), "'my data.dat'");
  EXPECT_EQ(shellWord("it's.dat"), "'it'\\''s.dat'");
  EXPECT_EQ(shellWord("-n.dat"), "./'-n.dat'");
  EXPECT_EQ(shellWord("$HOME"), "'$HOME'");
  EXPECT_EQ(shellWord(""), "''");
}

}  // namespace
}  // namespace pairplot
