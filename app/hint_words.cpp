/*
 * Turns a hint and the facts found about a run into one line of advice, worded for a shell or for
 * the page. A table pairs a hint with two functions that build their line from the same HintFacts,
 * so a wording changes in one place. hintLine looks up the row and calls one of the two; no state
 * is kept between calls.
 */
#include "app/hint_words.hpp"

#include "app/shown_text.hpp"

namespace pairplot {

namespace {

using Words = std::string (*)(const HintFacts&);

// Words is a plain function pointer, so the lambdas in the table can capture nothing: whatever
// varies in a line has to come in through HintFacts.
struct HintWording {
  Hint hint;
  Words program;
  Words page;
};

std::string about(const HintFacts& facts) { return "pairplot: " + facts.name + ": "; }

// The name as a shell reads it back, for the commands the program offers.
std::string word(const HintFacts& facts) { return shellWord(facts.name); }

// Plain texts, so that nothing is allocated before the program starts (a
// run given too little memory then says so in its own line).
constexpr const char* lineFeedsStart =
    "its lines end with LF alone, so they read as one long line (lines end with CR or CR LF): ";
constexpr const char* headingStart = "line 1 is a heading, not a pair; ";
constexpr const char* utf16Start = "is UTF-16 text, which is read byte by byte; ";
// The page's checkbox for lone line feeds, by its label.
constexpr const char* lineFeedBox = "\"A line feed alone ends a line too\"";

// The size comes from everyHint, so a row too many does not compile. A row too few does: the array
// is then filled up with a row of null functions under the enum's first value, and the hint left
// out gets an empty line.
const std::array<HintWording, everyHint.size()> table{{
    {Hint::oneNameOfSeveralWords,
     [](const HintFacts& f) {
       // The name stands in quotes here, not in the prefix about gives, so that the blanks inside
       // it are seen to belong to one name.
       return "pairplot: the whole command line is one file name, \"" + f.name +
              "\"; pairplot draws one file: run it once for each";
     },
     [](const HintFacts& f) {
       return "pairplot: \"" + f.name +
              "\" is one file name, blanks and all; the page draws one file: choose each in turn";
     }},
    {Hint::questionMarkInName,
     [](const HintFacts& f) {
       return about(f) +
              "a ? anywhere in the name asks for the usage screen, so no file was opened; "
              "name one file, without wildcards";
     },
     [](const HintFacts& f) {
       return about(f) +
              "a ? anywhere in the name asks for the usage screen, so no file was opened; "
              "rename the file without the ? and choose it again";
     }},
    {Hint::starInName,
     [](const HintFacts& f) {
       return about(f) +
              "a name with * opens no file (the shell found none to put in its place); name one "
              "file, without wildcards";
     },
     [](const HintFacts& f) {
       return about(f) +
              "a name with * opens no file, as * stands for other names; rename the file "
              "without the * and choose it again";
     }},
    {Hint::pipeNotKept, [](const HintFacts& f) { return about(f) + f.reason; },
     [](const HintFacts& f) {
       // The reason in the facts is passed over here; only the program's words end with it.
       return about(f) + "its data could not be kept to be read twice; choose a file";
     }},
    {Hint::directory,
     [](const HintFacts& f) { return about(f) + "is a directory, not a data file"; },
     [](const HintFacts& f) { return about(f) + "is a folder, not a data file; choose a file"; }},
    {Hint::cannotOpen,
     [](const HintFacts& f) { return about(f) + "cannot be opened: " + f.reason; },
     [](const HintFacts& f) {
       return about(f) + "the browser could not open it; choose it again";
     }},
    {Hint::utf16,
     [](const HintFacts& f) {
       return about(f) + utf16Start +
              "save it as ASCII text with CR LF line ends (iconv -f UTF-16 -t ASCII, then "
              "unix2dos)";
     },
     [](const HintFacts& f) {
       return about(f) + utf16Start +
              "save it as ASCII text with CR LF line ends in the program that wrote it, and "
              "choose it again";
     }},
    {Hint::byteOrderMark,
     [](const HintFacts& f) {
       return about(f) +
              "starts with a UTF-8 byte-order mark, which is read as part of the first number; "
              "save it without one";
     },
     [](const HintFacts& f) {
       return about(f) +
              "starts with a UTF-8 byte-order mark, which is read as part of the first number; "
              "save it without one and choose it again";
     }},
    {Hint::lineFeedsAlone,
     [](const HintFacts& f) {
       const std::string setting = ", or set PAIRPLOT_LINE_ENDS=any";
       // A stream has no file to convert, so its commands are filters set between the source and
       // "pairplot -"; a named file is converted where it lies.
       if (f.stream) {
         return about(f) + lineFeedsStart +
                "convert them on the way, ... | unix2dos | pairplot - (package dos2unix) or "
                "... | sed 's/$/\\r/' | pairplot -" +
                setting;
       }
       // The command needs the name as a shell word, while the prefix shows it plain. The doubled
       // backslash prints as \r, which sed puts at the end of each line, so that LF becomes CR LF.
       return about(f) + lineFeedsStart + "convert it with unix2dos " + word(f) +
              " (package dos2unix) or sed -i 's/$/\\r/' " + word(f) + setting;
     },
     [](const HintFacts& f) {
       return about(f) + lineFeedsStart + "tick " + lineFeedBox + " and choose it again";
     }},
    {Hint::heading,
     [](const HintFacts& f) {
       return about(f) + headingStart + "leave it out: " +
              (f.stream ? "... | tail -n +2 | pairplot -"
                        : "tail -n +2 " + word(f) + " | pairplot -");
     },
     [](const HintFacts& f) {
       return about(f) + headingStart + "remove that line from the file and choose it again";
     }},
    {Hint::noData,
     [](const HintFacts& f) { return about(f) + "holds no data; the graph is empty"; },
     [](const HintFacts& f) { return about(f) + "holds no data; the graph is empty"; }},
    {Hint::standardInputUnnamed,
     [](const HintFacts&) {
       // The std::string is spelled out because a bare literal would make the lambda return const
       // char*, and it would then not convert to Words.
       return std::string(
           "pairplot: standard input is not a terminal: to plot it, name it: "
           "pairplot -");
     },
     [](const HintFacts&) {
       return std::string("pairplot: no file was named; choose a file to draw it");
     }},
}};

}  // namespace

std::string hintLine(Hint hint, const HintFacts& facts, NoteWords words) {
  for (const HintWording& row : table) {
    if (row.hint == hint) return (words == NoteWords::page ? row.page : row.program)(facts);
  }
  // Reached only by a value without a row, which gives an empty line.
  return {};
}

}  // namespace pairplot
