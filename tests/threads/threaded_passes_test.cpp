// Both passes with their parts read side by side against the same run with
// one thread: every screen, every pixel, the error state, the extents and the
// pair the same, wherever the cuts fall and whatever the file holds there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/chunk_plan.hpp"
#include "driver/run_sequence.hpp"
#include "host/none_presenter.hpp"
#include "tests/support/fake_dos_files.hpp"
#include "tests/support/files.hpp"
#include "tests/support/threaded_run.hpp"
#include "tests/support/whole_run.hpp"
#include "tests/threads/random_data_file.hpp"

namespace pairplot::testing {
namespace {

const std::vector<unsigned> threadCounts{2, 3, 8};

// The run with each thread count, cut into parts of `partLength`, against
// the run with one; the report of the last run with threads.
PassReport expectSameAsOneThread(const std::string& file, std::uint64_t partLength,
                                 const RunTroubles& troubles = {},
                                 const std::vector<unsigned>& counts = threadCounts,
                                 LineEnds lineEnds = LineEnds::dos) {
  const RunRecord reference = runWithThreads(file, PassThreads{}, troubles, lineEnds);
  EXPECT_EQ(reference.report.parts, 0u);
  PassReport report;
  for (const unsigned threads : counts) {
    const RunRecord record =
        runWithThreads(file, threadsCutting(threads, partLength), troubles, lineEnds);
    EXPECT_EQ(differenceBetween(reference, record), "")
        << threads << " threads, parts of " << partLength << " bytes";
    report = record.report;
  }
  return report;
}

// Files of every line the passes read to the end: the threads join and
// draw every part.
TEST(ThreadedPasses, RandomFilesGiveWhatOneThreadGives) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    RandomDataFile random(seed, LineMix{});
    const std::string file = random.make(200 + static_cast<int>(seed) * 20);
    const std::uint64_t partLength = 16 + (seed * 97) % 600;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PassReport report = expectSameAsOneThread(file, partLength);
    EXPECT_GT(report.parts, 1u);
    EXPECT_EQ(report.joined, report.parts);
    EXPECT_EQ(report.drawnAhead, report.parts);
  }
}

// Every cut position of small files holding each kind of line end and line.
// Their first lines widen the extents with the pair (0, 0) the run starts
// with, both coordinates or only y, below all the pairs of the file; a line
// feed taken for the start of the line after a cut would make the line with
// the leading blank a pair of x 0 instead of the largest x.
TEST(ThreadedPasses, CutsAtEveryByteOfFilesOfEveryLineEnd) {
  const std::string body =
      "1 2\r\n3 4\r5 6\r\r\n\r\n7 8\r\n7 8\r\nx\r9\n10 11\r\n1e39 2\r\n3,4\r\r&H10 5\r\n"
      "12,1D1\r\n 99 \t 14 \r\n15 16";
  const std::string files[] = {
      "heading\r\n1e39 50\r\n" + body,
      "5 1e39\r\n" + body + "\r\n",
      body + "\x1a" + "17 18\r\n",
  };
  for (const std::string& file : files) {
    // One thread count a length, in turn: the cuts are what this sweeps.
    for (std::uint64_t partLength = 1; partLength <= file.size(); ++partLength) {
      expectSameAsOneThread(file, partLength, {}, {threadCounts[partLength % 3]});
    }
  }
}

// Where lone line feeds end lines, every cut position of files that mix
// them with CR LF pairs and lone carriage returns: a lone LF, a CR LF pair
// split and a lone CR at each cut. A line feed taken for a byte of the
// line after a cut, or a cut inside a CR LF pair, changes the pairs.
TEST(ThreadedPasses, CutsAtEveryByteWhereLoneLineFeedsEndLines) {
  const std::string body =
      "1 2\n3 4\r\n5 6\r7 8\n\n9 10\r\n\r\n 11 12\n\r13 14\r\r\n15,1e39\nx\n16 17\r\n"
      "1e39 18\n19,20\n\n";
  const std::string files[] = {
      "heading\n1e39 50\n" + body,
      "5 1e39\r\n" + body + "21 22",
      body + "\x1a" + "23 24\n",
  };
  for (const std::string& file : files) {
    for (std::uint64_t partLength = 1; partLength <= file.size(); ++partLength) {
      expectSameAsOneThread(file, partLength, {}, {threadCounts[partLength % 3]}, LineEnds::any);
    }
  }
}

// A file of LF line ends is cut after its line feeds, every part joined and
// drawn ahead, and draws what its CR LF form draws by the original rule.
TEST(ThreadedPasses, AnLfFileIsReadInPartsWhereLoneLineFeedsEndLines) {
  std::mt19937 random(21);
  std::string crLf, lf;
  for (int i = 0; i < 12000; ++i) {
    // Now and then the same pair again, and numbers too large for a single.
    const std::string line = random() % 5 == 0    ? "3.5 -2"
                             : random() % 50 == 0 ? "1e39 4"
                                                  : std::to_string(random() % 1000) + "," +
                                                        std::to_string(random() % 777) + ".25";
    crLf += line + "\r\n";
    lf += line + "\n";
  }
  const RunRecord reference = runWithThreads(crLf, PassThreads{});
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    const PassThreads settings =
        threads == 1 ? PassThreads{} : threadsCutting(threads, lf.size() / 8);
    const RunRecord record = runWithThreads(lf, settings, {}, LineEnds::any);
    EXPECT_EQ(differenceBetween(reference, record), "") << threads << " threads";
    if (threads == 1) continue;
    EXPECT_GE(record.report.parts, 8u) << threads << " threads";
    EXPECT_EQ(record.report.joined, record.report.parts) << threads << " threads";
    EXPECT_EQ(record.report.drawnAhead, record.report.parts) << threads << " threads";
  }
}

// A line that ends a pass placed in the first, a middle and the last part.
TEST(ThreadedPasses, EndingLinesInTheFirstAMiddleAndTheLastPart) {
  const struct {
    const char* kind;
    std::string line;
  } endings[] = {
      {"line too long", std::string(2100, '5')},
      {"line of 2030 bytes", "1 " + std::string(2028, '5')},
      {"a separator and no number", "5,"},
      {"a heading", "X Y"},
      {"byte 26",
       "8 9\x1a"
       "1 1"},
      {"too large, then too long", "1e39 1\r\n" + std::string(3000, 'a')},
  };
  RandomDataFile random(7, LineMix{});
  const std::string body = random.make(600);
  const std::uint64_t partLength = body.size() / 8;
  for (const auto& ending : endings) {
    for (const double where : {0.05, 0.5, 0.95}) {
      // At a line's start near that place.
      std::size_t at =
          body.find('\r', static_cast<std::size_t>(where * static_cast<double>(body.size())));
      at = body.find_first_not_of("\r\n", at);
      const std::string file = body.substr(0, at) + ending.line + "\r\n" + body.substr(at);
      SCOPED_TRACE(std::string(ending.kind) + " at " + std::to_string(at));
      EXPECT_GT(expectSameAsOneThread(file, partLength).parts, 1u);
    }
  }
}

TEST(ThreadedPasses, RandomFilesWithEveryEndingLine) {
  LineMix mix;
  mix.unplottable = 2;
  mix.tooLong = 2;
  mix.endMark = 2;
  for (std::uint32_t seed = 100; seed < 130; ++seed) {
    RandomDataFile random(seed, mix);
    const std::string file = random.make(400);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expectSameAsOneThread(file, 64 + (seed * 31) % 900);
  }
}

// The plotting pass finds the file no longer as the first pass read it: a
// pair changed, the file cut short, a byte put in front so that no cut is a
// line's start any more, a line the pass cannot read. The threads give up
// and the pass draws what one thread draws from the changed file.
TEST(ThreadedPasses, AFileChangedBetweenThePasses) {
  RandomDataFile random(11, LineMix{});
  const std::string file = random.make(800);
  const std::size_t middle = file.find('\r', file.size() / 2) + 1;
  const std::string changes[] = {
      file.substr(0, middle) + "99 -99\r" + file.substr(middle),
      file.substr(0, file.size() / 3),
      "0" + file,
      file.substr(0, middle) + "5,\r" + file.substr(middle),
  };
  for (const std::string& changed : changes) {
    SCOPED_TRACE("changed to " + std::to_string(changed.size()) + " bytes");
    expectSameAsOneThread(file, file.size() / 6, RunTroubles{changed, std::nullopt});
  }
}

// A part whose reads fail is left to the reads in turn, which here succeed.
TEST(ThreadedPasses, APartThatCannotBeReadIsReadInTurn) {
  RandomDataFile random(12, LineMix{});
  const std::string file = random.make(6000);
  // Past the first cut, and away from the bytes read to find the cuts.
  for (const double where : {0.3, 0.5, 0.9}) {
    const auto from = static_cast<std::uint64_t>(where * static_cast<double>(file.size()));
    expectSameAsOneThread(file, file.size() / 5, RunTroubles{std::nullopt, from});
    const RunRecord record =
        runWithThreads(file, threadsCutting(3, file.size() / 5), RunTroubles{std::nullopt, from});
    EXPECT_LT(record.report.joined, record.report.parts);
  }
}

// The parts and the picture with many pairs on one pixel across the cuts:
// the marker drawer draws nothing again for a pair on the pixel it just
// drew, also when that pixel was drawn in the part before.
TEST(ThreadedPasses, PairsOnOnePixelAcrossTheCuts) {
  std::string file = "0 0\r\n100 100\r\n";
  for (int i = 0; i < 300; ++i) file += (i / 40) % 2 == 0 ? "50 50\r\n" : "50.001 50\r\n";
  file += "0 100\r\n";
  for (const std::uint64_t partLength : {7u, 14u, 50u, 333u})
    expectSameAsOneThread(file, partLength);
}

}  // namespace
}  // namespace pairplot::testing

namespace pairplot::testing {
namespace {

// A key typed while the threads draw waits in the type-ahead store and ends
// the wait for a key at once.
TEST(ThreadedPasses, AKeyTypedWhileTheThreadsDrawEndsTheWait) {
  class CountingKeys : public KeySource {
   public:
    int waits = 0;
    void pollKeys(Keyboard& /*keyboard*/) override {}
    void waitForKeys(Keyboard& keyboard) override {
      ++waits;
      keyboard.push(13);
    }
  };
  // Types a key as the graphics mode is set, before the plotting pass.
  class Typist : public DisplayObserver {
   public:
    explicit Typist(Keyboard& keyboard) : keyboard_(&keyboard) {}
    void modeSet(std::uint8_t mode) override {
      if (mode == vgaGraphicsMode) keyboard_->push('q');
    }

   private:
    Keyboard* keyboard_;
  };

  CountingKeys keys;
  FakeDosFiles files;
  std::string content;
  for (int i = 0; i < 2000; ++i)
    content += std::to_string(i) + " " + std::to_string(i % 37) + "\r\n";
  files.add("DATA.DAT", content);
  Pc pc(noneDisplayStart(), keys, files, Environment{}, ProgramSegment{"data.dat"},
        ProcessorFeatures::ofThisProcessor());
  Typist typist(pc.keyboard);
  pc.video.addObserver(typist);
  Program program(pc, threadsCutting(3, content.size() / 5));
  EXPECT_EQ(program.run(), 0);
  EXPECT_EQ(keys.waits, 0);
  EXPECT_FALSE(pc.keyboard.keyWaiting());
  EXPECT_GT(program.passReport().parts, 1u);
}

}  // namespace
}  // namespace pairplot::testing

namespace pairplot::testing {
namespace {

// A pipe is kept in a file at its first open, which the threads then read in
// parts as any disk file: the program itself, fed through a pipe, draws with
// four threads the picture it draws from the file with one.
TEST(ThreadedPasses, APipeIsReadInPartsAsItsFileIs) {
  const std::string directory = temporaryDirectory();
  std::string content;
  for (int i = 0; content.size() < 2'500'000; ++i) {
    content += std::to_string(i % 5000) + " " + std::to_string((i * 37) % 1001) + "\r\n";
  }
  writeFile(directory + "/f.dat", content);
  const auto run = [&directory](const std::string& script, const char* threads) {
    WholeRunOptions options;
    options.workingDirectory = directory;
    options.launcher = {"/bin/bash", "-c", script};
    options.environment["PAIRPLOT_THREADS"] = threads;
    options.environment["TMPDIR"] = directory;
    const WholeRun done = runPairplot(options);
    EXPECT_EQ(done.exitStatus, 0) << done.standardError;
    return done.snapshotWritten ? readWholeFile(done.snapshotPath) : std::string();
  };
  const std::string fromFile = run("exec \"$0\" f.dat", "1");
  ASSERT_FALSE(fromFile.empty());
  EXPECT_TRUE(run("cat f.dat | \"$0\" /dev/stdin", "4") == fromFile);
}

}  // namespace
}  // namespace pairplot::testing

namespace pairplot::testing {
namespace {

// A file of `lines` random lines cut into parts of `partLength` bytes: a
// part's lines are short, so every part is longer than 4096 bytes (the
// bytes read to find a cut) and a place in its middle lies in it.
struct CutFile {
  std::string content;
  std::uint64_t partLength = 0;
  // A line start in the middle of part `part`.
  std::size_t lineStartInPart(std::size_t part) const {
    const std::size_t middle = static_cast<std::size_t>(partLength * part + partLength / 2);
    return content.find_first_not_of("\r\n", content.find('\r', middle));
  }
  std::string withLineAt(std::size_t part, const std::string& line) const {
    const std::size_t at = lineStartInPart(part);
    return content.substr(0, at) + line + "\r\n" + content.substr(at);
  }
};

CutFile cutFile(std::uint32_t seed) {
  RandomDataFile random(seed, LineMix{});
  CutFile file{random.make(12000), 0};
  file.partLength = file.content.size() / 8;
  return file;
}

// The threads prove their work: on a clean file every part is joined in file
// order and drawn ahead, each once, and none is read again in turn.
TEST(ThreadedPasses, ACleanFileIsJoinedAndDrawnAheadPartByPart) {
  const CutFile file = cutFile(21);
  ASSERT_GT(file.partLength, 2 * cutSearchLength);
  const RunRecord reference = runWithThreads(file.content, PassThreads{});
  for (const unsigned threads : threadCounts) {
    const RunRecord record = runWithThreads(file.content, threadsCutting(threads, file.partLength));
    EXPECT_EQ(differenceBetween(reference, record), "") << threads << " threads";
    const PassReport& report = record.report;
    EXPECT_EQ(report.threads, threads);
    EXPECT_GE(report.parts, 8u);
    EXPECT_EQ(report.joined, report.parts);
    EXPECT_EQ(report.drawnAhead, report.parts);
    EXPECT_EQ(report.scanRedone, 0u);
    EXPECT_EQ(report.drawRedone, 0u);
    EXPECT_EQ(report.fallbacks, 0u);
  }
}

// A fault in a known part gives back exactly the parts from that one on: to
// the first pass for a part it cannot read or a line too long, to the
// plotting pass for a line it cannot draw. The parts before it are the
// threads' work.
TEST(ThreadedPasses, AFaultInAKnownPartRedoesThePartsFromThere) {
  const CutFile file = cutFile(22);
  ASSERT_GT(file.partLength, 2 * cutSearchLength);
  for (const std::size_t part : {std::size_t{0}, std::size_t{3}, std::size_t{7}}) {
    SCOPED_TRACE("the fault in part " + std::to_string(part));
    const RunTroubles unreadable{std::nullopt, file.lineStartInPart(part)};
    const std::string tooLong = file.withLineAt(part, std::string(2100, '5'));
    const std::string unplottable = file.withLineAt(part, "5,");
    const PassThreads threads = threadsCutting(3, file.partLength);
    const RunRecord unread = runWithThreads(file.content, threads, unreadable);
    const RunRecord longLine = runWithThreads(tooLong, threads);
    const RunRecord undrawn = runWithThreads(unplottable, threads);
    EXPECT_EQ(differenceBetween(runWithThreads(file.content, PassThreads{}, unreadable), unread),
              "");
    EXPECT_EQ(differenceBetween(runWithThreads(tooLong, PassThreads{}), longLine), "");
    EXPECT_EQ(differenceBetween(runWithThreads(unplottable, PassThreads{}), undrawn), "");
    for (const RunRecord* record : {&unread, &longLine}) {
      EXPECT_EQ(record->report.joined, part);
      EXPECT_EQ(record->report.scanRedone, record->report.parts - part);
    }
    // The part that cannot be read is read in turn, and the plotting pass's
    // threads meet it again.
    EXPECT_EQ(unread.report.drawnAhead, part);
    EXPECT_EQ(unread.report.drawRedone, unread.report.parts - part);
    // A line too long ends the run in the first pass.
    EXPECT_EQ(longLine.report.drawnAhead, 0u);
    EXPECT_EQ(undrawn.report.joined, undrawn.report.parts);
    EXPECT_EQ(undrawn.report.scanRedone, 0u);
    EXPECT_EQ(undrawn.report.drawnAhead, part);
    EXPECT_EQ(undrawn.report.drawRedone, undrawn.report.parts - part);
  }
}

// One program run on one file after another, the files' sizes giving 4,
// then 2, then 4 threads, the middle file drawing nothing ahead (its first
// part holds a line the plotting pass cannot draw): each run's threads and
// their readers and pictures are its own. Run under the address sanitizer
// by the asan build.
TEST(ThreadedPasses, OneProgramRunAgainWithOtherThreadCounts) {
  PassThreads threads;
  threads.threads = 4;
  threads.minimumFileSize = 0;
  threads.bytesPerThread = 16 << 10;
  threads.partLength = 4 << 10;
  RandomDataFile random(23, LineMix{});
  const std::string large = random.make(6000);
  std::string middle = random.make(2000);
  middle.insert(middle.find_first_not_of("\r\n", middle.find('\r', 100)), "5,\r\n");
  const std::vector<std::string> files{large, middle, large};
  ASSERT_GT(large.size(), 3 * threads.bytesPerThread);
  ASSERT_LE(middle.size(), 2 * threads.bytesPerThread);
  const std::vector<RunRecord> records = runOneProgramOn(files, threads);
  const unsigned expectedThreads[] = {4, 2, 4};
  for (std::size_t i = 0; i < files.size(); ++i) {
    RunRecord reference = runWithThreads(files[i], PassThreads{});
    reference.rows.clear();
    EXPECT_EQ(differenceBetween(reference, records[i]), "") << "run " << i;
    EXPECT_EQ(records[i].report.threads, expectedThreads[i]) << "run " << i;
    EXPECT_EQ(records[i].report.drawnAhead, i == 1 ? 0u : records[i].report.parts) << "run " << i;
  }
}

}  // namespace
}  // namespace pairplot::testing
