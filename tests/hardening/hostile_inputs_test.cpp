// Whole runs of the real binary on data files that anyone could hand it:
// random bytes, control bytes, every mix of line ends, lines at the length
// limit, huge and endless files, devices, FIFOs, link loops, unreadable
// files and overlong names. Each must end in the outcome its input calls
// for, with that outcome's exit status and nothing on standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/program_copy.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

const std::vector<std::string> notFoundScreen{"Pairplotter version 1.0", "",
                                              "Error - File not found"};
const std::vector<std::string> formatScreenRows{"Pairplotter version 1.0", "",
                                                "Error - File format is invalid",
                                                "Type PAIRPLT /? for more information"};

enum class Outcome { normalEnd, notFound, formatScreen, errorReport, usage, unknown };

const char* nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::normalEnd:
      return "normal end";
    case Outcome::notFound:
      return "not-found screen";
    case Outcome::formatScreen:
      return "format screen";
    case Outcome::errorReport:
      return "error report";
    case Outcome::usage:
      return "usage screen";
    case Outcome::unknown:
      break;
  }
  return "something else";
}

std::vector<std::string> shownRows(const WholeRun& run) {
  std::vector<std::string> rows = run.screen;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The number of the standard error report on the last row shown, 0 if none.
int reportedError(const WholeRun& run) {
  const std::vector<std::string> rows = shownRows(run);
  std::smatch match;
  if (rows.empty() || !std::regex_match(rows.back(), match,
                                        std::regex("Error ([0-9]+)( at pgm-ctr: [1-9][0-9]*)?"))) {
    return 0;
  }
  return std::stoi(match[1]);
}

Outcome outcomeOf(const WholeRun& run) {
  const std::vector<std::string> rows = shownRows(run);
  // The end step leaves the text screen blank after a graph; the picture was
  // taken while the graph waited for its key.
  if (rows.empty()) return run.snapshotWritten ? Outcome::normalEnd : Outcome::unknown;
  if (rows == formatScreenRows) return Outcome::formatScreen;
  if (rows == notFoundScreen) return Outcome::notFound;
  if (rows.size() >= 3 && rows[2] == "Syntax error - use:") return Outcome::usage;
  if (reportedError(run) != 0) return Outcome::errorReport;
  return Outcome::unknown;
}

// The exit status each outcome gives.
int exitStatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::normalEnd:
    case Outcome::usage:  // every usage screen here is asked for with a "?"
      return 0;
    case Outcome::formatScreen:
    case Outcome::errorReport:
      return 1;
    case Outcome::notFound:
      return 2;
    case Outcome::unknown:
      break;
  }
  return -1;
}

struct Ran {
  Outcome outcome = Outcome::unknown;
  int error = 0;
  std::string picture;  // the snapshot's bytes, empty when none was taken
  WholeRun run;
};

// Runs the program on `arguments` in `directory`, checking what every run
// must satisfy.
Ran runOn(const std::vector<std::string>& arguments, const std::string& directory,
          const std::vector<std::string>& launcher = {}) {
  WholeRunOptions options;
  options.arguments = arguments;
  options.workingDirectory = directory;
  options.launcher = launcher;
  Ran ran;
  ran.run = runPairplot(options);
  EXPECT_EQ(ran.run.standardOutput, "");
  ran.outcome = outcomeOf(ran.run);
  EXPECT_EQ(ran.run.exitStatus, exitStatusOf(ran.outcome)) << nameOf(ran.outcome);
  ran.error = reportedError(ran.run);
  if (ran.run.snapshotWritten) ran.picture = readWholeFile(ran.run.snapshotPath);
  return ran;
}

Ran runContent(const std::string& content) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/data.dat", content);
  return runOn({"data.dat"}, directory);
}

::testing::AssertionResult samePicture(const Ran& actual, const Ran& expected) {
  if (actual.outcome != expected.outcome) {
    return ::testing::AssertionFailure()
           << nameOf(actual.outcome) << " where " << nameOf(expected.outcome) << " was expected";
  }
  if (actual.picture != expected.picture) return ::testing::AssertionFailure() << "pictures differ";
  return ::testing::AssertionSuccess();
}

// Three pairs, so that a pair read wrongly moves a marker: with two, any
// pairs span the window corner to corner and give the same picture.
const std::string threePairs = "1 2\r\n3 4\r\n2 7\r\n";

// Random bytes, none of them those listed in `except`.
std::string randomBytes(std::mt19937& random, std::size_t length, std::string_view except) {
  std::string bytes;
  while (bytes.size() < length) {
    const auto byte = static_cast<char>(random() >> 8);
    if (except.find(byte) == std::string_view::npos) bytes += byte;
  }
  return bytes;
}

// Lines of random bytes, each under the length limit and ended by a CR.
std::string randomLines(std::mt19937& random, int lines, std::string_view except) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    text += randomBytes(random, random() % 200, except) + "\r";
  }
  return text;
}

// Random bytes in three shapes of file, each of which calls for exactly one
// outcome. (Bytes 13 and 26 are kept out where they would end a line or the
// file early; std::string_view keeps the NUL in each list.)
TEST(HostileInput, RandomBytesEndInTheOutcomeTheirShapeCallsFor) {
  using namespace std::string_view_literals;
  constexpr std::string_view lineOrFileEnd = "\r\x1a"sv;
  // No blank, comma or tab: no pair; every other byte, digits included.
  constexpr std::string_view noSeparator = " ,\t\r\x1a"sv;
  // Nothing that can start a number.
  constexpr std::string_view noNumberStart = "-0123456789.\r\x1a"sv;
  std::mt19937 random(20261222);
  // Lines without a pair are passed over; the first one, standing before
  // the first pair, brings (0, 0) into the extents.
  const Ran pairsAfterAHeading = runContent("heading\r\n" + threePairs);
  ASSERT_EQ(pairsAfterAHeading.outcome, Outcome::normalEnd);
  for (int file = 0; file < 18; ++file) {
    SCOPED_TRACE("file " + std::to_string(file));
    switch (file % 3) {
      case 0: {
        const std::string content = randomLines(random, 1 + file, noSeparator) + threePairs +
                                    randomLines(random, file, noSeparator);
        EXPECT_TRUE(samePicture(runContent(content), pairsAfterAHeading));
        break;
      }
      case 1: {
        // A first line beyond the limit: error 15 before anything else.
        const std::string content = randomBytes(random, 2031 + random() % 2000, lineOrFileEnd) +
                                    "\r" + randomLines(random, file, lineOrFileEnd);
        const Ran ran = runContent(content);
        EXPECT_EQ(ran.outcome, Outcome::errorReport) << nameOf(ran.outcome);
        EXPECT_EQ(ran.error, 15);
        break;
      }
      default: {
        // After the pairs a separator with nothing after it that can start
        // a number stops the plotting pass, whatever comes next.
        const std::string content = threePairs + "5," +
                                    randomBytes(random, random() % 200, noNumberStart) + "\r" +
                                    randomLines(random, file, lineOrFileEnd);
        const Ran ran = runContent(content);
        EXPECT_EQ(ran.outcome, Outcome::formatScreen) << nameOf(ran.outcome);
        break;
      }
    }
  }
}

TEST(HostileInput, NulStaysInTheLineAndByte26EndsTheFile) {
  const Ran plain = runContent(threePairs);
  ASSERT_EQ(plain.outcome, Outcome::normalEnd);
  ASSERT_FALSE(samePicture(plain, runContent("1 2\r\n3 4\r\n2 6\r\n")));
  struct Case {
    const char* what;
    std::string content;
    std::string sameAs;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"NUL after the second number", "1 2" + nul + "\r\n3 4" + nul + nul + "\r\n2 7\r\n",
       threePairs},
      {"NUL inside the first number", "1" + nul + "9 2\r\n3 4\r\n2 7\r\n", threePairs},
      {"a line of NULs", nul + nul + nul + "\r\n" + threePairs, "x\r\n" + threePairs},
      {"NUL before the second number", "1 " + nul + "2\r\n3 4\r\n2 7\r\n", threePairs},
      {"NUL as the separator", "1" + nul + "5 2\r\n3 4\r\n2 7\r\n", threePairs},
      {"byte 26 after the last line", threePairs + "\x1a" + "5,\r\n", threePairs},
      {"byte 26 inside a line", "1 2\r\n3 4\r\n2 7\x1a 9\r\n5,\r\n", threePairs},
      {"byte 26 at the start", "\x1a" + threePairs, ""},
      {"byte 26 after a carriage return", "1 2\r\x1a\n3 4\r\n", "1 2\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(samePicture(runContent(c.content), runContent(c.sameAs))) << c.what;
  }
  // Without its byte 26 the file would show the format screen.
  EXPECT_EQ(runContent(threePairs + "5,\r\n").outcome, Outcome::formatScreen);
}

// Three pairs with every combination of CR, LF and CR LF after them, and a
// fourth line after those. A line feed alone is no line end: the lines it
// joins read as one, whose pair is the first of them (the line feed ends its
// second number).
TEST(HostileInput, EveryMixOfLineEndsReadsAsCarriageReturnLines) {
  const std::string pairs[] = {"1 2", "3 7", "6 1"};
  const std::string ends[] = {"\r", "\n", "\r\n"};
  for (int mix = 0; mix < 27; ++mix) {
    const int end[3] = {mix % 3, mix / 3 % 3, mix / 9};
    std::string content;
    std::string expected;
    bool lineStart = true;
    for (int i = 0; i < 3; ++i) {
      content += pairs[i] + ends[end[i]];
      if (lineStart) expected += pairs[i] + "\r\n";
      lineStart = end[i] != 1;
    }
    content += "4 4\r\n";
    if (lineStart) expected += "4 4\r\n";
    EXPECT_TRUE(samePicture(runContent(content), runContent(expected)))
        << "ends " << end[0] << end[1] << end[2];
  }
}

// A carriage return and its line feed in two different 128-byte reads, and
// the neighbouring positions. The next line starts with a blank: were its
// line feed left to it, the line would not trim to "3 4" and its first
// number would be read from the line feed alone, as 0.
TEST(HostileInput, CarriageReturnLineFeedAcrossTheReadBoundary) {
  const std::string rest = " 3 4\r\n2 7\r\n";
  const Ran expected = runContent("1 2\r\n" + rest);
  ASSERT_EQ(expected.outcome, Outcome::normalEnd);
  ASSERT_FALSE(samePicture(runContent("1 2\r\n\n" + rest), expected));
  for (const std::size_t returnAt : {125u, 126u, 127u, 128u, 129u, 255u, 256u}) {
    // Blanks after the pair bring the carriage return to offset returnAt.
    const std::string first = "1 2" + std::string(returnAt - 3, ' ');
    EXPECT_TRUE(samePicture(runContent(first + "\r\n" + rest), expected)) << returnAt;
  }
}

TEST(HostileInput, LinesAtTheLengthLimit) {
  const std::string tail = "3 4\r\n2 7\r\n";
  const Ran expected = runContent("1 2\r\n" + tail);
  // 2030 bytes, blanks included, are one line; trimming comes after reading.
  const std::string longest = "1 2" + std::string(2027, ' ');
  EXPECT_TRUE(samePicture(runContent(longest + "\r\n" + tail), expected));
  EXPECT_TRUE(samePicture(runContent(tail + longest), runContent(tail + "1 2")));
  EXPECT_FALSE(samePicture(runContent(tail + longest), expected));
  // Pairs joined by line feeds into one line of exactly 2030 bytes: one pair.
  std::string joined = "1 2";
  while (joined.size() + 4 <= 2030) joined += "\n9 9";
  joined += std::string(2030 - joined.size(), ' ');
  ASSERT_EQ(joined.size(), 2030u);
  EXPECT_TRUE(samePicture(runContent(joined + "\r\n" + tail), expected));
  // One byte more, even a blank, is error 15 in the first pass.
  for (const std::string& line : {longest + " ", joined + "\n"}) {
    const Ran ran = runContent(line + "\r\n" + tail);
    EXPECT_EQ(ran.outcome, Outcome::errorReport);
    EXPECT_EQ(ran.error, 15);
  }
}

TEST(HostileInput, AGigabyteWithoutALineEndIsErrorFifteen) {
  const std::string directory = temporaryDirectory();
  { std::ofstream create(directory + "/huge.dat", std::ios::binary); }
  // Sparse: a gigabyte of zero bytes that takes no space on the disk.
  std::filesystem::resize_file(directory + "/huge.dat", std::uintmax_t{1} << 30);
  const Ran ran = runOn({"huge.dat"}, directory);
  EXPECT_EQ(ran.outcome, Outcome::errorReport);
  EXPECT_EQ(ran.error, 15);
}

TEST(HostileInput, DevicesOfTheHost) {
  const std::string directory = temporaryDirectory();
  // Nothing to read: as an empty file, a black picture and a normal end.
  const Ran null = runOn({"/dev/null"}, directory);
  EXPECT_EQ(null.outcome, Outcome::normalEnd);
  EXPECT_TRUE(samePicture(null, runContent("")));
  // Zero bytes without end: a line that never ends.
  const Ran zero = runOn({"/dev/zero"}, directory);
  EXPECT_EQ(zero.outcome, Outcome::errorReport);
  EXPECT_EQ(zero.error, 15);
}

// Lets a reader of the FIFO go, now or whenever it comes, until the run is
// over: each open and close of the write end is a writer that writes
// nothing, which the reader sees as the end of the file.
void releaseReaders(const std::string& fifo, const std::atomic<bool>& runOver) {
  while (!runOver) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Writes `bytes` into the FIFO once a reader has opened it, so the writer
// truly comes later. Gives "" or what went wrong; after a failure the
// reader is let go, so that the run ends and the test fails rather than
// hangs.
std::string writeOnceReaderWaits(const std::string& fifo, const std::string& bytes,
                                 const std::atomic<bool>& runOver) {
  int fd = -1;
  int openError = 0;
  // Opening the write end without blocking fails with ENXIO until a reader
  // has the FIFO open.
  const bool opened = waitUntil([&] {
    fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    openError = fd < 0 ? errno : 0;
    return fd >= 0 || openError != ENXIO;
  });
  if (fd < 0) {
    releaseReaders(fifo, runOver);
    return opened ? std::string("cannot open the FIFO: ") + std::strerror(openError)
                  : "no reader came";
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  return written == static_cast<ssize_t>(bytes.size()) ? "" : "short write";
}

// A FIFO is read as any reader reads one: the run waits for its writer and
// reads what it writes, once, for both passes.
TEST(HostileInput, AFifoWhoseWriterComesLaterIsDrawnFromItsBytes) {
  const std::string directory = temporaryDirectory();
  const std::string fifo = directory + "/pipe.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string writerFailure;
  std::atomic<bool> runOver{false};
  std::thread writer([&] { writerFailure = writeOnceReaderWaits(fifo, threePairs, runOver); });
  const Ran ran = runOn({"pipe.dat"}, directory);
  runOver = true;
  writer.join();
  ASSERT_EQ(writerFailure, "");
  EXPECT_EQ(ran.outcome, Outcome::normalEnd);
  EXPECT_TRUE(samePicture(ran, runContent(threePairs)));
}

TEST(HostileInput, ASymbolicLinkLoopIsNotFound) {
  const std::string directory = temporaryDirectory();
  std::filesystem::create_symlink("b.dat", directory + "/a.dat");
  std::filesystem::create_symlink("a.dat", directory + "/b.dat");
  EXPECT_EQ(runOn({"a.dat"}, directory).outcome, Outcome::notFound);
}

TEST(HostileInput, AFileTheUserMayNotReadIsNotFound) {
  std::vector<std::string> launcher;
  std::optional<ProgramCopy> copy;
  if (::geteuid() == 0) {
    // Root reads everything: the run drops to the unprivileged user, who
    // starts a copy of the program, since the build may lie where only
    // root may go.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    copy.emplace();
    ASSERT_FALSE(copy->program().empty()) << copy->failure();
  }
  // Everything the unprivileged run touches lives in a directory it may use.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "pairplot-unreadable-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string directory = pattern;
  ::chmod(directory.c_str(), 0777);
  writeFile(directory + "/secret.dat", "1 2\r\n3 4\r\n");
  writeFile(directory + "/open.dat", "1 2\r\n3 4\r\n");
  ::chmod((directory + "/secret.dat").c_str(), 0);
  ::chmod((directory + "/open.dat").c_str(), 0644);

  WholeRunOptions options;
  options.workingDirectory = directory;
  options.launcher = launcher;
  if (copy) options.program = copy->program();
  options.snapshot = false;
  options.environment["PAIRPLOT_SCREEN"] = directory + "/screen.txt";
  const auto screenOf = [&](const std::string& name) {
    std::filesystem::remove(directory + "/screen.txt");
    options.arguments = {name};
    const WholeRun run = runPairplot(options);
    EXPECT_EQ(run.exitStatus, name == "secret.dat" ? 2 : 0) << name;
    // The file is there: the host's reason says why it was "not found".
    const std::string reason = "pairplot: " + name + ": cannot be opened: Permission denied\n";
    EXPECT_EQ(run.standardError.ends_with(reason), name == "secret.dat") << run.standardError;
    EXPECT_TRUE(std::filesystem::exists(directory + "/screen.txt")) << name;
    std::vector<std::string> rows;
    std::istringstream lines(readWholeFile(directory + "/screen.txt"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  };
  EXPECT_EQ(screenOf("secret.dat"), notFoundScreen);
  // The same user reads a readable file: the normal end leaves a blank screen.
  EXPECT_EQ(screenOf("open.dat"), std::vector<std::string>{});
  std::filesystem::remove_all(directory);
}

TEST(HostileInput, NamesOfTheLimitAndBeyond) {
  const std::string directory = temporaryDirectory();
  // 255 bytes, the longest a host file name may be and the longest name used.
  const std::string longest = std::string(251, 'd') + ".dat";
  writeFile(directory + "/" + longest, threePairs);
  const Ran reference = runContent(threePairs);
  EXPECT_TRUE(samePicture(runOn({longest}, directory), reference));
  // Whatever follows the 255th byte is not part of the name, a wildcard included.
  EXPECT_TRUE(samePicture(runOn({longest + "zzz"}, directory), reference));
  EXPECT_TRUE(samePicture(runOn({longest + "*"}, directory), reference));
  EXPECT_TRUE(samePicture(runOn({longest + std::string(300, 'x')}, directory), reference));
  // A wildcard within the first 255 bytes opens nothing.
  EXPECT_EQ(runOn({std::string(200, 'd') + "*" + std::string(100, 'd')}, directory).outcome,
            Outcome::notFound);
  // A name that does not exist, 255 bytes after cutting.
  EXPECT_EQ(runOn({std::string(400, 'q')}, directory).outcome, Outcome::notFound);
  // A question mark anywhere in the command, even far beyond the name's
  // limit, asks for the usage screen before any name is formed.
  EXPECT_EQ(runOn({longest + std::string(100, 'x') + "?"}, directory).outcome, Outcome::usage);
}

TEST(HostileInput, SnapshotIsWrittenWholeOrNotAtAll) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/data.dat", "1 2\r\n3 4\r\n");
  WholeRunOptions options;
  options.arguments = {"data.dat"};
  options.workingDirectory = directory;
  options.snapshot = false;
  // In a directory that does not exist: nothing is created, the run says so.
  options.environment["PAIRPLOT_SNAPSHOT"] = directory + "/missing/graph.png";
  WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_FALSE(std::filesystem::exists(directory + "/missing"));
  // Over an existing file: replaced whole by a PNG, with no temporary left.
  writeFile(directory + "/graph.png", std::string(100000, 'x'));
  options.environment["PAIRPLOT_SNAPSHOT"] = directory + "/graph.png";
  run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 0);
  const std::string png = readWholeFile(directory + "/graph.png");
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.find(std::string(16, 'x')), std::string::npos);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"data.dat", "graph.png"}));
}

}  // namespace
}  // namespace pairplot::testing
