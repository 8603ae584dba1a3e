#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "data/line_end_scan.hpp"
#include "tests/data/data_fixture.hpp"

namespace pairplot::testing {
namespace {

// What reading a disk file to its end gives: its lines, then the number of
// the error that stopped the reading, if one did.
struct Reading {
  std::vector<std::string> lines;
  int error = 0;
};

// The line rules byte by byte: a carriage return ends a line and takes one
// line feed after it along, a byte 26 ends the file, a line longer than 2030
// bytes is error 15; with LineEnds::any a line feed ends a line too.
Reading modelReading(const std::string& content, LineEnds lineEnds = LineEnds::dos) {
  Reading reading;
  std::size_t at = 0;
  while (at < content.size() && content[at] != '\x1a') {
    std::string line;
    while (at < content.size() && content[at] != '\x1a') {
      const char c = content[at++];
      if (c == '\r') {
        if (at < content.size() && content[at] == '\n') ++at;
        break;
      }
      if (c == '\n' && lineEnds == LineEnds::any) break;
      line += c;
    }
    if (line.size() > maxTextLength) {
      reading.error = 15;
      break;
    }
    reading.lines.push_back(line);
  }
  return reading;
}

// The same file read through DataFileAccess, as both passes read it.
Reading readingOf(DataFixture& fixture, const std::string& content) {
  fixture.test.files.add("DATA.DAT", content);
  fixture.file.openDataFile("DATA.DAT");
  Reading reading;
  reading.error = raisedErrorOf(fixture.errors, [&] {
    while (!fixture.file.atEndOfFile()) reading.lines.emplace_back(fixture.file.readLine());
  });
  fixture.file.closeAllFiles();
  return reading;
}

void expectModelReading(DataFixture& fixture, const std::string& content, const std::string& name) {
  const Reading expected = modelReading(content, fixture.lineEnds);
  const Reading read = readingOf(fixture, content);
  EXPECT_EQ(read.lines, expected.lines) << name;
  EXPECT_EQ(read.error, expected.error) << name;
}

struct LineRow {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

TEST(ReadLine, SplitsEveryExampleFileIntoItsLines) {
  const std::string bytes127(127, 'a');
  const std::string line2030(2030, '7');
  const std::vector<LineRow> rows{
      {"empty file", "", {}},
      {"first byte 26",
       "\x1a"
       "1 2\r\n",
       {}},
      {"CR LF, then no line end", "1 2\r\n3 4", {"1 2", "3 4"}},
      {"CR LF then 26", "1 2\r\n\x1a", {"1 2"}},
      {"blank line", "\r\n", {""}},
      {"CR then CR LF", "a\r\r\nb\r\n", {"a", "", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"line feeds only", "a\nb\n", {"a\nb\n"}},
      {"control bytes stay",
       std::string("a\0b\t c \x01\r\n", 10),
       {std::string("a\0b\t c \x01", 8)}},
      {"26 inside a line",
       "ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"CR LF split across buffers", bytes127 + "\r\nnext\r\n", {bytes127, "next"}},
      {"CR at the end of a buffer", bytes127 + "\rnext", {bytes127, "next"}},
      {"line of 2030 bytes", line2030 + "\r\nend", {line2030, "end"}},
  };
  for (const LineRow& row : rows) {
    DataFixture fixture;
    EXPECT_EQ(fixture.readAllLines(row.content), row.lines) << row.name;
  }
}

// Where lone line feeds end lines too, a carriage return still takes one
// line feed after it along, across a buffer's end as well; everything else
// is as without.
TEST(ReadLine, EndsLinesAtLoneLineFeedsWhenAsked) {
  const std::string bytes127(127, 'a');
  const std::string line2030(2030, '7');
  const std::vector<LineRow> rows{
      {"line feeds only", "1 2\n3 4\n", {"1 2", "3 4"}},
      {"the three ends", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR LF LF is two ends", "a\r\n\nb", {"a", "", "b"}},
      {"blank lines", "\n\n", {"", ""}},
      {"LF then 26", "1 2\n\x1a", {"1 2"}},
      {"LF as the buffer's last byte", bytes127 + "\nnext\n", {bytes127, "next"}},
      {"LF as the next buffer's first byte",
       std::string(128, 'b') + "\nnext",
       {std::string(128, 'b'), "next"}},
      {"CR LF split across buffers", bytes127 + "\r\nnext\n", {bytes127, "next"}},
      {"CR LF split, then LF", bytes127 + "\r\n\nnext", {bytes127, "", "next"}},
      {"line of 2030 bytes", line2030 + "\nend", {line2030, "end"}},
  };
  for (const LineRow& row : rows) {
    DataFixture fixture(LineEnds::any);
    EXPECT_EQ(fixture.readAllLines(row.content), row.lines) << row.name;
  }
  for (const std::string& content : {std::string(2031, '1') + "\n", std::string(3000, '1')}) {
    DataFixture fixture(LineEnds::any);
    fixture.test.files.add("DATA.DAT", content);
    fixture.file.openDataFile("DATA.DAT");
    EXPECT_RAISES_ERROR(fixture.file.readLine(), fixture.errors, 15) << content.size() << " bytes";
  }
}

TEST(ReadLine, RaisesFifteenForALineBeyond2030Bytes) {
  for (const std::string& content :
       {std::string(2031, '1') + "\r\n", std::string(2031, '1'), std::string(2047, '1') + "\r",
        std::string(2048, '1'), std::string(5000, '1') + "\r\n", std::string(3000, '\n')}) {
    DataFixture fixture;
    fixture.test.files.add("DATA.DAT", content);
    fixture.file.openDataFile("DATA.DAT");
    ASSERT_FALSE(fixture.file.atEndOfFile());
    EXPECT_RAISES_ERROR(fixture.file.readLine(), fixture.errors, 15) << content.size() << " bytes";
  }
}

// The line ends are found for a whole buffer at once and lines copied in
// blocks: every position of a line end in the buffer and across its end,
// for a line starting at any position, and every kind of end.
TEST(ReadLine, FindsALineEndAtEveryPositionOfTheBuffer) {
  for (const LineEnds lineEnds : {LineEnds::dos, LineEnds::any}) {
    DataFixture fixture(lineEnds);
    for (const std::string end :
         {"\r\n", "\r", "\x1a", "\r\x1a", "\x1a\r", "\r\r\n", "\n", "\n\r", "\r\n\n", "\n\x1a"}) {
      for (std::size_t start = 0; start < 40; start += 3) {
        for (std::size_t length = 0; length < 300; ++length) {
          const std::string first = start == 0 ? "" : std::string(start - 1, 'p') + "\r";
          expectModelReading(fixture, first + std::string(length, 'x') + end + "tail",
                             "start " + std::to_string(start) + ", length " +
                                 std::to_string(length) + ", end " + std::to_string(end[0]) +
                                 (lineEnds == LineEnds::any ? ", any" : ""));
        }
      }
    }
  }
}

// Random files, read by the rules of `lineEnds` and by the model.
void expectRandomFilesRead(LineEnds lineEnds) {
  DataFixture fixture(lineEnds);
  std::mt19937 random(20240611);
  // Mostly ordinary bytes, with line ends, lone line feeds and byte 26 among
  // them; the bytes next to 13 and 26 too, which a wrong comparison would take.
  const std::string alphabet = std::string("abc 1.5,\t") + "\r\r\n\x1a\x0c\x0e\x19\x1b\x8d\x9a";
  for (int round = 0; round < 3000; ++round) {
    // Some files have long stretches without a line end, up to error 15.
    const bool sparse = round % 100 == 0;
    const std::size_t size = random() % (sparse ? 6000 : 700);
    std::string content;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t pick = random() % (sparse ? 4000 : 60);
      content += pick < alphabet.size() ? alphabet[pick] : static_cast<char>('d' + pick % 20);
    }
    expectModelReading(fixture, content, "round " + std::to_string(round));
  }
}

TEST(ReadLine, AgreesWithTheLineRulesOnRandomFiles) {
  for (const LineEnds lineEnds : {LineEnds::dos, LineEnds::any}) expectRandomFilesRead(lineEnds);
}

// A short last buffer keeps the bytes of the buffer before it after its
// valid ones; carriage returns among them end no line.
TEST(ReadLine, IgnoresBytesLeftInTheBufferPastTheLastRecord) {
  for (const LineEnds lineEnds : {LineEnds::dos, LineEnds::any}) {
    for (const char* end : {"\r", "\n"}) {
      if (*end == '\n' && lineEnds == LineEnds::dos) continue;
      std::string content;
      for (int i = 0; i < 64; ++i) content += std::string("1") + end;
      DataFixture fixture(lineEnds);
      std::vector<std::string> expected(64, "1");
      expected.push_back("77");
      EXPECT_EQ(fixture.readAllLines(content + "77"), expected);
      expected.back() = "7";
      EXPECT_EQ(fixture.readAllLines(content + "7\x1a" + end), expected);
    }
  }
}

// Scanners after the reading load whole blocks past a line's end: the line
// buffer goes on after it, inside the object, for the longest line and for
// a line that ends its buffer.
TEST(ReadLine, LeavesTheLinePaddedInsideTheObject) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT",
                         std::string(126, '3') + "\r\n" + std::string(2030, '4') + "\r");
  fixture.file.openDataFile("DATA.DAT");
  const auto* const object = reinterpret_cast<const char*>(&fixture.file);
  for (const std::size_t length : {std::size_t{126}, maxTextLength}) {
    const Text line = fixture.file.readLine();
    ASSERT_EQ(line.size(), length);
    EXPECT_GE(line.data(), object);
    EXPECT_LE(line.data() + line.size() + textPadding, object + sizeof fixture.file);
  }
}

TEST(ReadLine, RaisesSixtyTwoWhenNothingIsLeft) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n\x1a");
  fixture.file.openDataFile("DATA.DAT");
  EXPECT_EQ(fixture.file.readLine(), "1 2");
  ASSERT_TRUE(fixture.file.atEndOfFile());
  EXPECT_RAISES_ERROR(fixture.file.readLine(), fixture.errors, 62);
}

TEST(DataFile, ReadsA128ByteBlockPerCallEachAfterPositioning) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", std::string(299, 'x') + "\r");
  fixture.file.openDataFile("data.dat");
  EXPECT_EQ(fixture.file.readLine(), std::string(299, 'x'));
  EXPECT_TRUE(fixture.file.atEndOfFile());
  EXPECT_TRUE(fixture.file.atEndOfFile());  // stays true, consuming nothing
  EXPECT_EQ(fixture.test.files.largestRead, recordLength);
  // At the end every look re-reads: after the carriage return, then each end test.
  const std::vector<std::uint64_t> expected{0, 128, 256, 300, 300, 300};
  EXPECT_EQ(fixture.test.files.seekOffsets, expected);
}

// A file beyond 4 GiB: a 32-bit buffer offset would wrap to the start of the
// file and the pass would never end. The last line lies past 2^32.
TEST(DataFile, ReadsPastFourGibibytesWithoutWrapping) {
#if defined(__SANITIZE_ADDRESS__)
  // 2^25 buffer refills take about a minute unoptimised under the
  // sanitizers, and the offset's width does not depend on them.
  GTEST_SKIP() << "runs in the optimised build only";
#endif
  DataFixture fixture;
  FakeFile& huge = fixture.test.files.file("HUGE.DAT");
  huge.repeating = std::string(2000, '5') + " 6\r\n";  // 2004-byte lines
  const std::uint64_t lineCount = (std::uint64_t{1} << 32) / 2004 + 2;
  huge.generatedSize = lineCount * 2004;
  fixture.test.files.recordSeekOffsets = false;
  fixture.file.openDataFile("huge.dat");
  std::uint64_t lines = 0;
  while (!fixture.file.atEndOfFile()) {
    const Text line = fixture.file.readLine();
    ASSERT_EQ(line.size(), 2002u);
    ASSERT_LE(++lines, lineCount) << "the pass went round again";
  }
  EXPECT_EQ(lines, lineCount);
  EXPECT_EQ(fixture.file.dataFile()->bufferStart, huge.generatedSize);
  EXPECT_EQ(fixture.test.files.highestSeekOffset, huge.generatedSize);
  EXPECT_EQ(fixture.test.files.backwardSeeks, 0);
}

TEST(DataFile, FormsTheNameBeforeHandingItOver) {
  DataFixture fixture;
  fixture.test.files.add("MY DATA.D\x81T ", "1 2\r\n");
  fixture.file.openDataFile("my data.d\x81t ");  // trailing blank and bytes above 127 kept
  fixture.file.closeAllFiles();
  EXPECT_RAISES_ERROR(fixture.file.openDataFile(std::string(300, 'a')), fixture.errors, 53);
  ASSERT_EQ(fixture.test.files.openedNames.size(), 2u);
  EXPECT_EQ(fixture.test.files.openedNames[0], "MY DATA.D\x81T ");
  EXPECT_EQ(fixture.test.files.openedNames[1], std::string(255, 'A'));
}

TEST(DataFile, RefusesWildcardsAndEmptyNamesWithSixtyFour) {
  for (const char* name : {"", "*.DAT", "DATA.?", "COM1:*"}) {
    DataFixture fixture;
    EXPECT_RAISES_ERROR(fixture.file.openDataFile(name), fixture.errors, 64) << '"' << name << '"';
    EXPECT_TRUE(fixture.test.files.openedNames.empty()) << name;
    EXPECT_FALSE(fixture.file.isOpen());
  }
}

TEST(DataFile, KnowsTheBuiltInDeviceNames) {
  struct Row {
    const char* name;
    int error;  // 0: opens
  };
  const std::vector<Row> rows{
      {"NULL:", 54},      {"scrn:", 54},     {"Cons:", 54},  {"lpt1:", 54},
      {"LPT2:x", 54},     {"lpt3:data", 54}, {"com1:", 244}, {"COM2:", 244},
      {"com3:9600", 244}, {"COM4:", 244},    {"kybd:", 0},   {"KYBD:anything", 0},
  };
  for (const Row& row : rows) {
    DataFixture fixture;
    if (row.error == 0) {
      fixture.file.openDataFile(row.name);
      EXPECT_TRUE(fixture.file.isOpen()) << row.name;
      // The keyboard opens, and the first end test refuses it.
      EXPECT_RAISES_ERROR(fixture.file.atEndOfFile(), fixture.errors, 54) << row.name;
    } else {
      EXPECT_RAISES_ERROR(fixture.file.openDataFile(row.name), fixture.errors, row.error)
          << row.name;
      EXPECT_FALSE(fixture.file.isOpen()) << row.name;
    }
    EXPECT_TRUE(fixture.test.files.openedNames.empty()) << row.name << " reached DOS";
  }
  DataFixture fixture;  // a shorter name is a file name
  EXPECT_RAISES_ERROR(fixture.file.openDataFile("COM1"), fixture.errors, 53);
  EXPECT_EQ(fixture.test.files.openedNames.size(), 1u);
}

TEST(DataFile, RefusesCallsWithoutAnOpenFile) {
  DataFixture fixture;
  EXPECT_RAISES_ERROR(fixture.file.atEndOfFile(), fixture.errors, 52);
  EXPECT_RAISES_ERROR(fixture.file.readLine(), fixture.errors, 52);
  fixture.file.closeAllFiles();  // nothing open: nothing to do
  fixture.test.files.add("DATA.DAT", "");
  fixture.file.openDataFile("DATA.DAT");
  EXPECT_RAISES_ERROR(fixture.file.openDataFile("DATA.DAT"), fixture.errors, 55);
}

TEST(DataFile, ReadsACharacterDeviceOneByteAtATimeInRawMode) {
  DataFixture fixture;
  FakeFile& device = fixture.test.files.file("AUX");
  device.characterDevice = true;
  device.bytes = {'1', ' ', '2', '\r', '\n', '3', '\r'};
  fixture.file.openDataFile("aux");
  ASSERT_EQ(fixture.test.files.deviceInfoSet.size(), 1u);
  EXPECT_EQ(fixture.test.files.deviceInfoSet[0],
            device_info::isCharacterDevice | device_info::notAtEnd | device_info::rawMode);
  std::vector<std::string> lines;
  while (!fixture.file.atEndOfFile()) lines.emplace_back(fixture.file.readLine());
  // A device is never read ahead, so the line feed after a carriage return
  // begins the next line.
  EXPECT_EQ(lines, (std::vector<std::string>{"1 2", "\n3"}));
  EXPECT_EQ(fixture.test.files.largestRead, 1u);
}

// Where lone line feeds end lines, the line feed after a device's carriage
// return is passed over as the next line starts; the byte read to see it,
// when it is none, is the next line's first. A pair that ends the device
// leaves no line after it.
TEST(DataFile, PassesOverADevicesLineFeedAfterACarriageReturnWhenLineFeedsEndLines) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
  } rows[] = {
      {{'1', ' ', '2', '\r', '\n', '3', '\r'}, {"1 2", "3"}},
      {{'1', '\n', '2', '\n'}, {"1", "2"}},
      {{'1', '\r', '\n'}, {"1"}},
      {{'1', '\r', '2', '\r', '\r', '\n', '\n'}, {"1", "2", "", ""}},
      {{'1', '\n', '\r', '\n', '2'}, {"1", "", "2"}},
  };
  for (const auto& row : rows) {
    DataFixture fixture(LineEnds::any);
    FakeFile& device = fixture.test.files.file("AUX");
    device.characterDevice = true;
    device.bytes = row.bytes;
    fixture.file.openDataFile("aux");
    std::vector<std::string> lines;
    while (!fixture.file.atEndOfFile()) lines.emplace_back(fixture.file.readLine());
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(fixture.test.files.largestRead, 1u);
  }
}

TEST(DataFile, ClosesTheFileAndTheHandle) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  fixture.file.openDataFile("DATA.DAT");
  EXPECT_EQ(fixture.test.files.openHandles(), 1);
  fixture.file.closeAllFiles();
  EXPECT_FALSE(fixture.file.isOpen());
  EXPECT_EQ(fixture.test.files.openHandles(), 0);
  fixture.file.openDataFile("DATA.DAT");  // the second pass reads from the start again
  EXPECT_EQ(fixture.file.readLine(), "1 2");
}

TEST(DataFile, FreesFileOneWhenClosingFails) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  fixture.test.files.file("DATA.DAT").closeStatus = DosStatus::failure(dos_error::invalidHandle);
  fixture.file.openDataFile("DATA.DAT");
  EXPECT_RAISES_ERROR(fixture.file.closeAllFiles(), fixture.errors, 51);
  EXPECT_FALSE(fixture.file.isOpen());
}

// An open that fails after DOS gave a handle leaves nothing open behind.
TEST(DataFile, ClosesTheHandleOfAFailedOpen) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  fixture.test.files.file("DATA.DAT").readStatus =
      DosStatus::deviceError(critical_error::readFault);
  EXPECT_RAISES_ERROR(fixture.file.openDataFile("DATA.DAT"), fixture.errors, 72);
  EXPECT_FALSE(fixture.file.isOpen());
  EXPECT_EQ(fixture.test.files.openHandles(), 0);
}

// The line ends of 128 bytes, one byte at a time; with lone line feeds,
// those not right after a carriage return.
LineEndSet modelLineEnds(const std::array<std::uint8_t, lineEndSetBytes>& bytes,
                         LineEnds lineEnds = LineEnds::dos) {
  LineEndSet set;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool loneFeed =
        lineEnds == LineEnds::any && bytes[i] == 10 && (i == 0 || bytes[i - 1] != 13);
    if (bytes[i] != 13 && bytes[i] != 26 && !loneFeed) continue;
    (i < 64 ? set.low : set.high) |= std::uint64_t{1} << (i % 64);
  }
  return set;
}

TEST(LineEndSet, MarksEachCarriageReturnAndEndOfFileMark) {
  std::vector<std::array<std::uint8_t, lineEndSetBytes>> cases;
  // One byte at every position among others, including the bytes one bit
  // away from 13 and 26, and those with the high bit added.
  for (const int byte : {13, 26, 12, 14, 25, 27, 15, 24, 9, 0x8d, 0x9a, 0, 0xff}) {
    for (std::size_t at = 0; at < lineEndSetBytes; ++at) {
      for (const int filler : {0x61, 0, 0xff}) {
        auto& bytes = cases.emplace_back();
        bytes.fill(static_cast<std::uint8_t>(filler));
        bytes[at] = static_cast<std::uint8_t>(byte);
      }
    }
  }
  std::mt19937 random(7);
  const std::array<std::uint8_t, 6> choices{13, 26, 10, 12, 0x8d, '5'};
  for (int round = 0; round < 500; ++round) {
    auto& bytes = cases.emplace_back();
    for (auto& byte : bytes) byte = choices[random() % choices.size()];
  }
  // A carriage return and a line feed after it at every position, the pair
  // across the halves of the set too, and line feeds alone.
  for (std::size_t at = 0; at + 1 < lineEndSetBytes; ++at) {
    for (const int before : {13, 10, 0x78}) {
      auto& bytes = cases.emplace_back();
      bytes.fill('7');
      bytes[at] = static_cast<std::uint8_t>(before);
      bytes[at + 1] = 10;
    }
  }
  for (const auto& bytes : cases) {
    const LineEndSet expected = modelLineEnds(bytes);
    const LineEndSet found = lineEndsOf(bytes.data());
    const LineEndSet byWords = lineEndsByWords(bytes.data());
    ASSERT_EQ(found.low, expected.low);
    ASSERT_EQ(found.high, expected.high);
    ASSERT_EQ(byWords.low, expected.low);
    ASSERT_EQ(byWords.high, expected.high);
    const LineEndSet withFeeds = modelLineEnds(bytes, LineEnds::any);
    const LineEndSet foundWithFeeds = lineEndsOrFeedsOf(bytes.data());
    const LineEndSet byWordsWithFeeds = lineEndsOrFeedsByWords(bytes.data());
    ASSERT_EQ(foundWithFeeds.low, withFeeds.low);
    ASSERT_EQ(foundWithFeeds.high, withFeeds.high);
    ASSERT_EQ(byWordsWithFeeds.low, withFeeds.low);
    ASSERT_EQ(byWordsWithFeeds.high, withFeeds.high);
  }
}

TEST(LineEndSet, GivesItsPositionsInOrderThen128) {
  std::vector<LineEndSet> sets{{0, 0}, {~std::uint64_t{0}, ~std::uint64_t{0}}};
  for (std::size_t i = 0; i < 64; ++i) {  // every position alone, and with 0 or 127
    const std::uint64_t bit = std::uint64_t{1} << i;
    sets.insert(sets.end(), {{bit, 0}, {0, bit}, {bit | 1, 0}, {bit, std::uint64_t{1} << 63}});
  }
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    sets.push_back({random() % 4 == 0 ? 0 : (std::uint64_t{random()} << 32 | random()),
                    random() % 4 == 0 ? 0 : (std::uint64_t{random()} << 32 | random())});
  }
  for (LineEndSet set : sets) {
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < 128; ++i) {
      if (((i < 64 ? set.low : set.high) >> (i % 64) & 1) != 0) expected.push_back(i);
    }
    std::vector<std::size_t> positions;
    while (set.first() != 128 && positions.size() <= 128) {
      positions.push_back(set.first());
      set.dropFirst();
    }
    EXPECT_EQ(positions, expected);
  }
}

TEST(ReadKey, TakesOneKeyFromTheTypeAheadStore) {
  DataFixture fixture;
  fixture.test.pc.keyboard.push('q');
  fixture.test.pc.keyboard.push(0);
  EXPECT_EQ(fixture.file.readKey(), "q");
  EXPECT_EQ(fixture.file.readKey(), std::string_view("\0", 1));
}

}  // namespace
}  // namespace pairplot::testing
