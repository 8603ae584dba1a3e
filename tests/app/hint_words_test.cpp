// Every hint the program can give has the page's words beside its own, and
// the page's name only what the page offers: no setting, no command, no
// shell.
#include "app/hint_words.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pairplot {
namespace {

// What a page has not got: the words that name a setting, a command line or
// a shell, and the commands the program's hints name.
const std::vector<std::string> notOnAPage{
    "PAIRPLOT_", "=",     "shell", "command", "|",      "pairplot -", "unix2dos", "dos2unix",
    "sed ",      "tail ", "iconv", "set ",    "run it", "package",    "terminal", "standard input"};

TEST(HintWords, ThePageWordsEveryHintInItsOwnWords) {
  for (const bool stream : {false, true}) {
    const HintFacts facts{"a b.dat", stream, "No space left on device"};
    std::set<std::string> pageLines;
    for (const Hint hint : everyHint) {
      const std::string program = hintLine(hint, facts, NoteWords::program);
      const std::string page = hintLine(hint, facts, NoteWords::page);
      ASSERT_EQ(program.rfind("pairplot: ", 0), 0u) << program;
      ASSERT_EQ(page.rfind("pairplot: ", 0), 0u) << page;
      for (const std::string& word : notOnAPage) {
        EXPECT_EQ(page.find(word), std::string::npos) << '"' << word << "\" in " << page;
      }
      pageLines.insert(page);
    }
    // Each hint says something of its own.
    EXPECT_EQ(pageLines.size(), everyHint.size());
  }
}

// The program's own hints name the commands and the setting that help at a
// shell: the page's words are a wording of their own, not a copy.
TEST(HintWords, TheProgramsWordsNameWhatHelpsAtAShell) {
  const HintFacts file{"lf.dat", false, {}};
  EXPECT_NE(hintLine(Hint::lineFeedsAlone, file, NoteWords::program).find("PAIRPLOT_LINE_ENDS=any"),
            std::string::npos);
  EXPECT_NE(hintLine(Hint::lineFeedsAlone, file, NoteWords::page)
                .find("tick \"A line feed alone ends a line too\""),
            std::string::npos);
  EXPECT_NE(hintLine(Hint::heading, file, NoteWords::program).find("tail -n +2 lf.dat"),
            std::string::npos);
  EXPECT_NE(hintLine(Hint::heading, file, NoteWords::page).find("choose it again"),
            std::string::npos);
}

}  // namespace
}  // namespace pairplot
