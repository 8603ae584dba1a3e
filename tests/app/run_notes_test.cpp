// The lines the program adds on standard error after a run, as a user sees
// them: where in the file the trouble is, and one hint when the file shows a
// sign that it cannot be read as meant; and the screens and exit statuses
// they come with.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

std::string linesEndingInLineFeeds(int count) {
  std::string content;
  for (int i = 1; i <= count; ++i) content += std::to_string(i) + ",1\n";
  return content;
}

std::string withALineAt(int count, int at, const std::string& line) {
  std::string content;
  for (int i = 1; i <= count; ++i) {
    content += (i == at ? line : std::to_string(i) + " " + std::to_string(i % 17)) + "\r\n";
  }
  return content;
}

struct NoteRow {
  const char* name;
  std::string content;  // of the file f.dat
  int exitStatus;
  std::vector<std::string> notes;
};

TEST(RunNotes, SayWhereTheTroubleIsAndWhatTheFileShows) {
  const std::string noPair = "\"Error in data\"";
  const std::vector<NoteRow> rows{
      {"a good file", "1 2\r\n3 4\r\n", 0, {}},
      {"a stray 5, on line 3 of 1000",
       withALineAt(1000, 3, "5,"),
       1,
       {"pairplot: f.dat: line 3 holds no pair (" + noPair + "): \"5,\"",
        "pairplot: f.dat: line 3: a separator with no number after it: \"5,\""}},
      {"a heading",
       "Temperatures\r\n1 2\r\n3 4\r\n",
       0,
       {"pairplot: f.dat: line 1 holds no pair (" + noPair + "): \"Temperatures\""}},
      {"an empty line and a word",
       "1 2\r\n\r\nX\r\n3 4\r\n",
       0,
       {"pairplot: f.dat: 2 lines hold no pair (" + noPair + "); the first is line 2: \"\""}},
      {"every x the same",
       "3 1\r\n3 2\r\n",
       1,
       {"pairplot: f.dat: the data span no area: every x is 3"}},
      {"every y the same",
       "1 -0.5\r\n2 -0.5\r\n",
       1,
       {"pairplot: f.dat: the data span no area: every y is -0.5"}},
      {"one pair",
       "7 8\r\n",
       1,
       {"pairplot: f.dat: the data span no area: every x is 7 and every y is 8"}},
      {"no pair at all",
       "a\r\nb\r\n",
       1,
       {"pairplot: f.dat: 2 lines hold no pair (" + noPair + "); the first is line 1: \"a\"",
        "pairplot: f.dat: no line holds a pair, so the data span no area"}},
      // No byte of the file reaches the terminal as a control sequence.
      {"control bytes and bytes over 127 quoted",
       "\x1b[2Jcaf\xe9\\\"\r\n1 2\r\n3 4\r\n",
       0,
       {"pairplot: f.dat: line 1 holds no pair (" + noPair + "): \"\\x1b[2Jcaf\\xe9\\\\\\\"\""}},
      {"line ends of a line feed alone",
       linesEndingInLineFeeds(1000),
       1,
       {"pairplot: f.dat: Error 15 arose at line 1, longer than 2030 bytes: "
        "\"1,1\\x0a2,1\\x0a3,1\\x0a4,1\\x0a5,1\\x0a6,1\\x0a7,1\\x0a8,1\\x0a9,1\\x0a10,1\"...",
        "pairplot: f.dat: its lines end with LF alone, so they read as one long line (lines end "
        "with CR or CR LF): convert it with unix2dos f.dat (package dos2unix) or sed -i "
        "'s/$/\\r/' f.dat, or set PAIRPLOT_LINE_ENDS=any"}},
      // A number that cannot be stored as a single leaves the coordinate as
      // it was; the screens never say so, and the run ends well.
      {"a number beyond the single range",
       "1e39 1\r\n2 3\r\n4 1\r\n-5e38 2\r\n",
       0,
       {"pairplot: f.dat: line 1: a number beyond the single-precision range (3.4e38) could not "
        "be stored: \"1e39 1\"; its coordinate kept the value it had before that line, and the "
        "pair was drawn with it"}},
      {"a number beyond the single range, then the format screen",
       "1 1\r\n2 1e39\r\n",
       1,
       {"pairplot: f.dat: line 2: a number beyond the single-precision range (3.4e38) could not "
        "be stored: \"2 1e39\"; its coordinate kept the value it had before that line",
        "pairplot: f.dat: the data span no area: every y is 1"}},
      {"a span too small to scale",
       "1e-38 1e-38\r\n1.1e-38 1.1e-38\r\n",
       0,
       {"pairplot: f.dat: the data span so small a range that scaling it to the screen "
        "overflowed; the picture is what the arithmetic left"}},
      {"a UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1 2\r\n3 4\r\n",
       0,
       {"pairplot: f.dat: starts with a UTF-8 byte-order mark, which is read as part of the "
        "first number; save it without one"}},
      // Each carriage return ends a line; the zero byte after it starts the next.
      {"UTF-16 text",
       std::string("1\0 \0002\0\r\0\n\0003\0 \0004\0\r\0\n\0", 20),
       0,
       {"pairplot: f.dat: line 3 holds no pair (" + noPair + "): \"\\x00\\x0a\\x00\"",
        "pairplot: f.dat: is UTF-16 text, which is read byte by byte; save it as ASCII text "
        "with CR LF line ends (iconv -f UTF-16 -t ASCII, then unix2dos)"}},
  };
  for (const NoteRow& row : rows) {
    WholeRunOptions options;
    options.workingDirectory = temporaryDirectory();
    writeFile(options.workingDirectory + "/f.dat", row.content);
    options.arguments = {"f.dat"};
    const WholeRun run = runPairplot(options);
    EXPECT_EQ(run.exitStatus, row.exitStatus) << row.name;
    EXPECT_EQ(notesOf(run), row.notes) << row.name << "\n" << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << row.name;
  }
}

TEST(RunNotes, NameWhyANameOpensNoFile) {
  const std::string directory = temporaryDirectory();
  std::filesystem::create_directories(directory + "/sub");
  writeFile(directory + "/a.dat", "1 2\r\n3 4\r\n");
  writeFile(directory + "/b.dat", "1 2\r\n3 4\r\n");
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::vector<std::string> notes;
  } rows[] = {
      {{"missing.dat"}, 2, {}},
      {{"sub"}, 2, {"pairplot: sub: is a directory, not a data file"}},
      {{"*.dat"},
       2,
       {"pairplot: *.dat: a name with * opens no file (the shell found none to put in its "
        "place); name one file, without wildcards"}},
      {{"run?.dat"},
       0,
       {"pairplot: run?.dat: a ? anywhere in the name asks for the usage screen, so no file "
        "was opened; name one file, without wildcards"}},
      {{"/?"}, 0, {}},
      {{}, 2, {}},
      // Several names where one is taken: the shell's words, each a file.
      {{"a.dat", "b.dat"},
       2,
       {"pairplot: the whole command line is one file name, \"a.dat b.dat\"; pairplot draws "
        "one file: run it once for each"}},
      {{"a.dat", "", "b.dat"},
       2,
       {"pairplot: the whole command line is one file name, \"a.dat  b.dat\"; pairplot draws "
        "one file: run it once for each"}},
      {{"a.dat", "missing.dat"}, 2, {}},
      {{"--verbose", "a.dat"}, 2, {}},
  };
  for (const auto& row : rows) {
    WholeRunOptions options;
    options.workingDirectory = directory;
    options.arguments = row.arguments;
    const WholeRun run = runPairplot(options);
    const std::string name = row.arguments.empty() ? "(none)" : row.arguments[0];
    EXPECT_EQ(run.exitStatus, row.exitStatus) << name;
    EXPECT_EQ(notesOf(run), row.notes) << name;
  }
}

std::vector<std::string> firstRows(const WholeRun& run, std::size_t count) {
  return std::vector<std::string>(
      run.screen.begin(),
      run.screen.begin() + static_cast<std::ptrdiff_t>(std::min(count, run.screen.size())));
}

// A run through bash, with `script` given the binary as $0, in `directory`.
WholeRun runScript(const std::string& directory, const std::string& script) {
  WholeRunOptions options;
  options.workingDirectory = directory;
  options.launcher = {"/bin/bash", "-c", script};
  options.environment["TMPDIR"] = temporaryDirectory();
  return runPairplot(options);
}

// The commands a hint offers work where the data came from: a file can be
// converted in place, a stream (standard input, a pipe, a process
// substitution) only on its way in.
TEST(RunNotes, OfferCommandsThatWorkWhereTheDataCameFrom) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/lf.dat", "1 2\n3 4\n");
  writeFile(directory + "/head.csv", "x,y\r\n1,2\r\n3,4\r\n");
  writeFile(directory + "/five.csv", "5,\r\n1,2\r\n3,4\r\n");
  writeFile(directory + "/empty.dat", "");
  const std::string lineFeeds =
      "its lines end with LF alone, so they read as one long line (lines end with CR or CR LF): ";
  const std::string inPlace =
      "convert it with unix2dos lf.dat (package dos2unix) or sed -i "
      "'s/$/\\r/' lf.dat, or set PAIRPLOT_LINE_ENDS=any";
  const std::string onTheWay =
      "convert them on the way, ... | unix2dos | pairplot - (package "
      "dos2unix) or ... | sed 's/$/\\r/' | pairplot -, or set "
      "PAIRPLOT_LINE_ENDS=any";
  const std::string noArea = "the data span no area: every x is 1 and every y is 2";
  const std::string heading = "line 1 holds no pair (\"Error in data\"): \"x,y\"";
  const std::string stopped = "line 1: a separator with no number after it: \"x,y\"";
  const struct {
    const char* what;
    const char* script;
    std::string name;  // as the lines show it
    int exitStatus;
    std::vector<std::string> notes;  // after "pairplot: NAME: "
  } rows[] = {
      {"an LF file", "\"$0\" lf.dat", "lf.dat", 1, {noArea, lineFeeds + inPlace}},
      {"an LF pipe as -", "cat lf.dat | \"$0\" -", "-", 1, {noArea, lineFeeds + onTheWay}},
      {"an LF pipe as /dev/stdin",
       "cat lf.dat | \"$0\" /dev/stdin",
       "/dev/stdin",
       1,
       {noArea, lineFeeds + onTheWay}},
      {"an LF file redirected", "\"$0\" - < lf.dat", "-", 1, {noArea, lineFeeds + onTheWay}},
      {"an LF FIFO",
       "mkfifo p && { cat lf.dat > p & } && \"$0\" p",
       "p",
       1,
       {noArea, lineFeeds + onTheWay}},
      {"an LF process substitution",
       "\"$0\" <(cat lf.dat)",
       "/dev/fd/63",
       1,
       {noArea, lineFeeds + onTheWay}},
      {"a heading in a file",
       "\"$0\" head.csv",
       "head.csv",
       1,
       {heading, stopped,
        "line 1 is a heading, not a pair; leave it out: tail -n +2 head.csv | "
        "pairplot -"}},
      {"a heading in a pipe",
       "cat head.csv | \"$0\" -",
       "-",
       1,
       {heading, stopped,
        "line 1 is a heading, not a pair; leave it out: ... | tail -n +2 | "
        "pairplot -"}},
      // A number before the separator is no heading.
      {"a first line 5,",
       "\"$0\" five.csv",
       "five.csv",
       1,
       {"line 1 holds no pair (\"Error in data\"): \"5,\"",
        "line 1: a separator with no number after it: \"5,\""}},
      // Where lone line feeds end lines, they are no sign; a heading still is.
      {"an LF file, LF ending lines", "PAIRPLOT_LINE_ENDS=any \"$0\" lf.dat", "lf.dat", 0, {}},
      {"an LF pipe, LF ending lines", "cat lf.dat | PAIRPLOT_LINE_ENDS=any \"$0\" -", "-", 0, {}},
      {"an LF heading, LF ending lines",
       "tr -d '\\r' < head.csv | PAIRPLOT_LINE_ENDS=any \"$0\" -",
       "-",
       1,
       {heading, stopped,
        "line 1 is a heading, not a pair; leave it out: ... | tail -n +2 | pairplot -"}},
      {"an empty pipe", ": | \"$0\" -", "-", 0, {"holds no data; the graph is empty"}},
      {"a producer that failed",
       "false | \"$0\" /dev/stdin",
       "/dev/stdin",
       0,
       {"holds no data; the graph is empty"}},
      {"the null device",
       "\"$0\" /dev/null",
       "/dev/null",
       0,
       {"holds no data; the graph is empty"}},
      {"an empty file", "\"$0\" empty.dat", "empty.dat", 0, {"holds no data; the graph is empty"}},
  };
  for (const auto& row : rows) {
    const WholeRun run = runScript(directory, row.script);
    EXPECT_EQ(run.exitStatus, row.exitStatus) << row.what;
    std::vector<std::string> expected;
    for (const std::string& note : row.notes)
      expected.push_back("pairplot: " + row.name + ": " + note);
    EXPECT_EQ(notesOf(run), expected) << row.what << "\n" << run.standardError;
  }
}

// With no name, standard input that holds data (a pipe, a file) is named
// as the way to plot it; a terminal or /dev/null is not.
TEST(RunNotes, SayHowToPlotStandardInputGivenNoName) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/f.dat", "1 2\r\n3 4\r\n");
  const std::string line =
      "pairplot: standard input is not a terminal: to plot it, name it: "
      "pairplot -";
  const std::vector<std::pair<const char*, std::vector<std::string>>> rows{
      {"exec \"$0\" < f.dat", {line}},
      {"cat f.dat | \"$0\"", {line}},
      {"exec \"$0\" < /dev/null", {}},
  };
  for (const auto& [script, notes] : rows) {
    const WholeRun run = runScript(directory, script);
    EXPECT_EQ(run.exitStatus, 2) << script;
    EXPECT_EQ(firstRows(run, 7), usageScreenLines) << script;
    EXPECT_EQ(notesOf(run), notes) << script;
  }
}

// The route --version should name, from what the kernel says of the
// processor rather than from the program's own question.
std::string expectedLineRoute() {
#if defined(__x86_64__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
  std::istringstream cpuinfo(readWholeFile("/proc/cpuinfo"));
  std::string line;
  while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
  }
  std::istringstream flags(line);
  std::set<std::string> has;
  for (std::string flag; flags >> flag;) has.insert(flag);
  const bool wide = has.contains("avx2") && has.contains("bmi1") && has.contains("bmi2");
  return wide ? "AVX2 lines" : "SSE2 lines";
#else
  return "portable lines";
#endif
}

TEST(HostOptions, HelpShowsTheUsageScreenAndVersionAnswersOnStandardOutput) {
  const std::string directory = temporaryDirectory();
  for (const char* help : {"--help", "-h"}) {
    const WholeRun run = runPairplot({.arguments = {help}, .workingDirectory = directory});
    EXPECT_EQ(run.exitStatus, 0) << help;
    EXPECT_EQ(firstRows(run, 7), usageScreenLines) << help;
    EXPECT_EQ(run.standardOutput, "") << help;
    EXPECT_TRUE(notesOf(run).empty()) << help;
  }
  const WholeRun version = runPairplot({.arguments = {"--version"}, .workingDirectory = directory});
  EXPECT_EQ(version.exitStatus, 0);
#if defined(PAIRPLOT_SOFT_EXTENDED)
  const std::string arithmetic = "software extended real";
#else
  const std::string arithmetic = "x87 extended real";
#endif
  EXPECT_EQ(version.standardOutput,
            "pairplot 1.0 (" + arithmetic + ", " + expectedLineRoute() + ")\n");
  EXPECT_EQ(version.standardError, "");
  EXPECT_TRUE(version.screen.empty()) << "the run never started";
  // A file of that name is what the tail names: the program opens it.
  writeFile(directory + "/-H", "1 2\r\n3 4\r\n");
  const WholeRun file = runPairplot({.arguments = {"-h"}, .workingDirectory = directory});
  EXPECT_EQ(file.exitStatus, 0);
  EXPECT_TRUE(file.snapshotWritten);
}

// With no terminal and no display server, a graph nobody can see is said
// so, with the way to get it; with the snapshot asked for, nothing is said.
TEST(RunNotes, AGraphWithNowhereToShowSaysHowToGetIt) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/f.dat", "1 2\r\n3 4\r\n");
  WholeRunOptions options{.arguments = {"f.dat"},
                          .environment = {{"PAIRPLOT_DISPLAY", "auto"}},
                          .workingDirectory = directory,
                          .snapshot = false};
  const WholeRun unseen = runPairplot(options);
  EXPECT_EQ(unseen.exitStatus, 0);
  ASSERT_EQ(notesOf(unseen).size(), 1u) << unseen.standardError;
  EXPECT_EQ(notesOf(unseen)[0].rfind("pairplot: the graph could not be shown: ", 0), 0u);
  EXPECT_NE(notesOf(unseen)[0].find("PAIRPLOT_SNAPSHOT=graph.png"), std::string::npos);
  options.snapshot = true;
  const WholeRun snapshot = runPairplot(options);
  EXPECT_TRUE(snapshot.snapshotWritten);
  EXPECT_TRUE(notesOf(snapshot).empty()) << snapshot.standardError;
  // A run that never reaches the graph has nothing to say about it.
  options.snapshot = false;
  options.arguments = {"missing.dat"};
  EXPECT_TRUE(notesOf(runPairplot(options)).empty());
}

}  // namespace
}  // namespace pairplot::testing
