// The run as the page makes it (app/page_main.cpp, built here against a
// stand-in for Emscripten's header) and as the program makes it (the real
// binary on the in-memory display): for the same file under the same name,
// the same exit status, text screen and lines after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/hint_words.hpp"
#include "app/page_entry.hpp"
#include "host/web/page_files.hpp"
#include "tests/support/emscripten/picked_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

struct PageEnd {
  int status = -1;
  std::string screen;
  std::vector<std::string> notes;  // in the page's words
  std::vector<std::string> programNotes;
};

// The lines of a text, each ended by a line feed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The page's run of the file `name` holding `content`, through the
// functions its worker calls.
PageEnd pageRunOf(const std::string& name, PickedBytes& file, bool anyLineEnds) {
  const std::unique_ptr<PageRun, decltype(&pageRunFree)> run(
      pageRunFile(name.data(), name.size(), file.picked(), anyLineEnds ? 1 : 0), &pageRunFree);
  if (run == nullptr) throw std::bad_alloc();
  return {pageRunStatus(run.get()), pageRunScreen(run.get()), linesOf(pageRunNotes(run.get())),
          linesOf(pageRunProgramNotes(run.get()))};
}

PageEnd pageRunOf(const std::string& name, const std::string& content, bool anyLineEnds) {
  PickedBytes file;
  file.bytes = content;
  return pageRunOf(name, file, anyLineEnds);
}

// The program's run of the same file, alone in a directory under its name.
WholeRun programRunOf(const std::string& name, const std::string& content, bool anyLineEnds) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  writeFile(options.workingDirectory + "/" + name, content);
  options.arguments = {name};
  options.environment = {{"PAIRPLOT_THREADS", "1"},
                         {"PAIRPLOT_LINE_ENDS", anyLineEnds ? "any" : "dos"}};
  options.snapshot = false;
  return runPairplot(options);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

struct FileRow {
  const char* what;
  std::string name;
  std::string content;
  bool anyLineEnds;
  // Words the program's lines after the run hold, so that a row meant to
  // show a line cannot pass with none on either side; empty for none.
  std::string noted;
  // The hint, the last of those lines, which the page words as its own.
  std::optional<Hint> hint{};
};

TEST(ProgramRun, LeavesThePageTheLinesItLeavesTheProgram) {
  const std::vector<FileRow> rows{
      {"a good file", "data.dat", "1 2\r\n3 4\r\n", false, ""},
      {"a span too small to scale", "tiny.dat", "1e-38 1e-38\r\n1.1e-38 1.1e-38\r\n", false,
       "scaling it to the screen overflowed"},
      {"a number beyond the single range", "huge.dat", "1e39 1\r\n2 3\r\n4 1\r\n", false,
       "could not be stored"},
      {"lines without a pair", "Mixed Case.txt", "1 2\r\nabc\r\n\r\n3 4\r\n", false,
       "2 lines hold no pair"},
      {"a heading", "head.csv", "x,y\r\n1,2\r\n3,4\r\n", false, "line 1 is a heading",
       Hint::heading},
      {"every x the same", "flat.dat", "5,1\r\n5,2\r\n5,3\r\n", false, "every x is 5"},
      {"a line too long", "long.dat", "1,2\r\n" + std::string(2031, '1') + ",2\r\n", false,
       "Error 15 arose at line 2"},
      {"line feeds alone", "unix.dat", "1,1\n2,2\n3,5\n", false, "LF alone", Hint::lineFeedsAlone},
      {"line feeds alone, ending lines", "unix.dat", "1,1\n2,2\n3,5\n", true, ""},
      {"a byte-order mark", "bom.csv",
       "\xEF\xBB\xBF"
       "1 2\r\n3 4\r\n",
       false, "byte-order mark", Hint::byteOrderMark},
      {"UTF-16 text", "wide.txt", std::string("1\0 \0002\0\r\0\n\0003\0 \0004\0\r\0\n\0", 20),
       false, "UTF-16", Hint::utf16},
      {"no bytes", "empty.dat", "", false, "holds no data", Hint::noData},
      {"a ? in the name", "what?.dat", "1,2\r\n3,4\r\n", false, "a ? anywhere in the name",
       Hint::questionMarkInName},
      {"a * in the name", "star*.dat", "1,2\r\n3,4\r\n", false, "a name with * opens no file",
       Hint::starInName},
      {"a leading blank", " lead.dat", "1,2\r\n3,4\r\n", false, ""},
  };
  for (const FileRow& row : rows) {
    const WholeRun program = programRunOf(row.name, row.content, row.anyLineEnds);
    const PageEnd page = pageRunOf(row.name, row.content, row.anyLineEnds);
    const std::vector<std::string> notes = notesOf(program);
    EXPECT_EQ(page.programNotes, notes) << row.what;
    // The page's lines are the program's, the hint in the page's words.
    std::vector<std::string> pageNotes = notes;
    if (row.hint) {
      ASSERT_FALSE(pageNotes.empty()) << row.what;
      pageNotes.back() = hintLine(*row.hint, {row.name, false, {}}, NoteWords::page);
    }
    EXPECT_EQ(page.notes, pageNotes) << row.what;
    EXPECT_EQ(page.status, program.exitStatus) << row.what;
    EXPECT_EQ(page.screen, joined(program.screen)) << row.what;
    if (row.noted.empty()) {
      EXPECT_EQ(notes, std::vector<std::string>{}) << row.what;
    } else {
      EXPECT_NE(joined(notes).find(row.noted), std::string::npos) << row.what << "\n"
                                                                  << program.standardError;
    }
  }
}

// A file the browser stops giving while it is read (it changed or went away
// since it was picked) ends as the program's run ends after a disk's read
// fault in the same pass, with the page's own line saying what happened.
TEST(ProgramRun, APageFileRefusedWhileReadEndsAsAReadFaultAndSaysSo) {
  std::string twoBlocks;
  while (twoBlocks.size() <= PageFiles::blockSize) twoBlocks += "1 2\r\n3 4\r\n5 1\r\n";
  const struct {
    const char* what;
    std::string content;
    std::size_t readsBefore;
    int status;
    const char* screenWords;
    std::uint64_t refusedAt;
  } rows[] = {
      // The program's open reads the first record, and a fault there is
      // the not-found screen's.
      {"at the first read", "1 2\r\n3 4\r\n", 0, 2, "File not found", 0},
      {"in the first pass", twoBlocks, 1, 1, "Error 72", PageFiles::blockSize},
      {"in the second pass", "1 2\r\n3 4\r\n", 1, 1, "File format is invalid", 0},
  };
  for (const auto& row : rows) {
    PickedBytes file;
    file.bytes = row.content;
    file.refusedAfterReads = row.readsBefore;
    const PageEnd page = pageRunOf("gone.dat", file, false);
    EXPECT_EQ(page.status, row.status) << row.what;
    EXPECT_NE(page.screen.find(row.screenWords), std::string::npos) << row.what << "\n"
                                                                    << page.screen;
    ASSERT_FALSE(page.notes.empty()) << row.what;
    EXPECT_EQ(page.notes.back(),
              "pairplot: gone.dat: the browser would not read the file from byte " +
                  std::to_string(row.refusedAt) +
                  " on, as when a file has changed or gone since it was chosen; "
                  "choose it again to draw it as it is now")
        << row.what;
    EXPECT_EQ(page.programNotes.size() + 1, page.notes.size()) << row.what;
  }
}

// The lines after the run are made once the host's outputs are written: a
// word of the name that names the screen file just written names a file.
TEST(ProgramRun, MakesTheLinesAfterTheOutputsAreWritten) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  writeFile(options.workingDirectory + "/a", "1 2\r\n3 4\r\n");
  options.environment = {{"PAIRPLOT_SCREEN", options.workingDirectory + "/b"}};
  options.arguments = {"a", "b"};
  options.snapshot = false;
  const WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(notesOf(run),
            std::vector<std::string>{"pairplot: the whole command line is one file name, \"a b\"; "
                                     "pairplot draws one file: run it once for each"})
      << run.standardError;
}

}  // namespace
}  // namespace pairplot::testing
