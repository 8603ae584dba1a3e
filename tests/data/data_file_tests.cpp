/*
 * Exercises reading of the data file through an in-memory DOS and keyboard: line splitting, block
 * reads, name handling, device names, closing and key input. Tests build a fresh DataFixture,
 * register bytes under a name, open them, then alternate atEndOfFile and readLine. Failures are
 * checked by the number raised. The recorded seeks, read sizes, opened names and open handles show
 * what reached DOS, which the returned lines alone would not reveal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/data_fixture.hpp"

namespace pairplot::testing {
namespace {

// The name is printed when a row fails. The content holds raw file bytes, line ends included,
// while the lines hold the expected text without them.
struct LineRow {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

// A carriage return ends a line and takes one directly following line feed with it, so "a\r\r\nb"
// gives "a", "" and "b". A line feed on its own is ordinary content, and byte 26 ends the file
// wherever it stands.
TEST(ReadLine, SplitsEveryExampleFileIntoItsLines) {
  const std::string bytes127(127, 'a');
  const std::string line2030(2030, '7');
  // The strings with a zero byte pass their length, 10 with the line end and 8 without, because a
  // plain literal would stop at the zero. With 127 bytes before it, the carriage return fills the
  // last place of the first 128-byte buffer, so its line feed arrives only with the next read.
  const std::vector<LineRow> rows{
      {"empty file", "", {}},
      {"first byte 26", "\x1a" "1 2\r\n", {}},
      {"CR LF, then no line end", "1 2\r\n3 4", {"1 2", "3 4"}},
      {"CR LF then 26", "1 2\r\n\x1a", {"1 2"}},
      {"blank line", "\r\n", {""}},
      {"CR then CR LF", "a\r\r\nb\r\n", {"a", "", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"line feeds only", "a\nb\n", {"a\nb\n"}},
      {"control bytes stay", std::string("a\0b\t c \x01\r\n", 10), {std::string("a\0b\t c \x01", 8)}},
      {"26 inside a line", "ab\x1a" "cd\r\nef\r\n", {"ab"}},
      {"CR LF split across buffers", bytes127 + "\r\nnext\r\n", {bytes127, "next"}},
      {"CR at the end of a buffer", bytes127 + "\rnext", {bytes127, "next"}},
      {"line of 2030 bytes", line2030 + "\r\nend", {line2030, "end"}},
  };
  for (const LineRow& row : rows) {
    DataFixture fixture;
    EXPECT_EQ(fixture.readAllLines(row.content), row.lines) << row.name;
  }
}

// The limit counts content, not the line end: 2030 bytes pass in the table above, 2031 fail with
// or without a carriage return after them. The 3000 line feeds fail too, since they end no line
// and pile up as content.
TEST(ReadLine, RaisesFifteenForALineBeyond2030Bytes) {
  for (const std::string& content :
       {std::string(2031, '1') + "\r\n", std::string(2031, '1'), std::string(2047, '1') + "\r",
        std::string(2048, '1'), std::string(5000, '1') + "\r\n", std::string(3000, '\n')}) {
    DataFixture fixture;
    fixture.test.files.add("DATA.DAT", content);
    fixture.file.openDataFile("DATA.DAT");
    ASSERT_FALSE(fixture.file.atEndOfFile());
    fixture.expectError([&] { fixture.file.readLine(); }, 15);
  }
}

// Byte 26 is still in the file here, but it counts as the end, so a further read raises 62 instead
// of returning it.
TEST(ReadLine, RaisesSixtyTwoWhenNothingIsLeft) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n\x1a");
  fixture.file.openDataFile("DATA.DAT");
  EXPECT_EQ(fixture.file.readLine(), "1 2");
  ASSERT_TRUE(fixture.file.atEndOfFile());
  fixture.expectError([&] { fixture.file.readLine(); }, 62);
}

// The 299 bytes and the carriage return make 300, read as blocks of 128, 128 and 44.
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
  // 2^32 / 2004 is 2143197, so with 2 added the last of 2143199 lines starts at 4294968792, which
  // is 1496 bytes past 2^32.
  const std::uint64_t lineCount = (std::uint64_t{1} << 32) / 2004 + 2;
  huge.generatedSize = lineCount * 2004;
  // One offset per 128-byte block would mean about 2^25 entries. The highest offset and the count
  // of backward seeks, checked at the end, are enough to expose a wrap.
  fixture.test.files.recordSeekOffsets = false;
  fixture.file.openDataFile("huge.dat");
  std::uint64_t lines = 0;
  while (!fixture.file.atEndOfFile()) {
    const Text line = fixture.file.readLine();
    ASSERT_EQ(line.size(), 2002u);
    // Bounds the loop: after a wrap the end test would never turn true, and the test would hang
    // instead of failing.
    ASSERT_LE(++lines, lineCount) << "the pass went round again";
  }
  EXPECT_EQ(lines, lineCount);
  EXPECT_EQ(fixture.file.dataFile()->bufferStart, huge.generatedSize);
  EXPECT_EQ(fixture.test.files.highestSeekOffset, huge.generatedSize);
  EXPECT_EQ(fixture.test.files.backwardSeeks, 0);
}

// Letters a to z are raised to capitals and the name is cut to 255 bytes before DOS sees it. The
// first file must be closed before the second open, which would otherwise raise 55 instead of 53.
TEST(DataFile, FormsTheNameBeforeHandingItOver) {
  DataFixture fixture;
  fixture.test.files.add("MY DATA.D\x81T ", "1 2\r\n");
  fixture.file.openDataFile("my data.d\x81t ");  // trailing blank and bytes above 127 kept
  fixture.file.closeAllFiles();
  fixture.expectError([&] { fixture.file.openDataFile(std::string(300, 'a')); }, 53);
  ASSERT_EQ(fixture.test.files.openedNames.size(), 2u);
  EXPECT_EQ(fixture.test.files.openedNames[0], "MY DATA.D\x81T ");
  EXPECT_EQ(fixture.test.files.openedNames[1], std::string(255, 'A'));
}

// "COM1:*" shows the order of the checks: the wildcard is refused with 64 before the device name
// could raise 244.
TEST(DataFile, RefusesWildcardsAndEmptyNamesWithSixtyFour) {
  for (const char* name : {"", "*.DAT", "DATA.?", "COM1:*"}) {
    DataFixture fixture;
    fixture.expectError([&] { fixture.file.openDataFile(name); }, 64);
    EXPECT_TRUE(fixture.test.files.openedNames.empty()) << name;
    EXPECT_FALSE(fixture.file.isOpen());
  }
}

// The colon makes a device name; case does not matter, and text after the colon does not change
// the outcome.
TEST(DataFile, KnowsTheBuiltInDeviceNames) {
  struct Row {
    const char* name;
    int error;  // 0: opens
  };
  const std::vector<Row> rows{
      {"NULL:", 54}, {"scrn:", 54}, {"Cons:", 54}, {"lpt1:", 54}, {"LPT2:x", 54},
      {"lpt3:data", 54}, {"com1:", 244}, {"COM2:", 244}, {"com3:9600", 244}, {"COM4:", 244},
      {"kybd:", 0}, {"KYBD:anything", 0},
  };
  for (const Row& row : rows) {
    DataFixture fixture;
    if (row.error == 0) {
      fixture.file.openDataFile(row.name);
      EXPECT_TRUE(fixture.file.isOpen()) << row.name;
      // The keyboard opens, and the first end test refuses it.
      fixture.expectError([&] { fixture.file.atEndOfFile(); }, 54);
    } else {
      fixture.expectError([&] { fixture.file.openDataFile(row.name); }, row.error);
      EXPECT_FALSE(fixture.file.isOpen()) << row.name;
    }
    EXPECT_TRUE(fixture.test.files.openedNames.empty()) << row.name << " reached DOS";
  }
  DataFixture fixture;  // a shorter name is a file name
  fixture.expectError([&] { fixture.file.openDataFile("COM1"); }, 53);
  EXPECT_EQ(fixture.test.files.openedNames.size(), 1u);
}

// Having no open file raises 52, ahead of any end-of-file answer. With one open, a second open
// raises 55, even for the same name.
TEST(DataFile, RefusesCallsWithoutAnOpenFile) {
  DataFixture fixture;
  fixture.expectError([&] { fixture.file.atEndOfFile(); }, 52);
  fixture.expectError([&] { fixture.file.readLine(); }, 52);
  fixture.file.closeAllFiles();  // nothing open: nothing to do
  fixture.test.files.add("DATA.DAT", "");
  fixture.file.openDataFile("DATA.DAT");
  fixture.expectError([&] { fixture.file.openDataFile("DATA.DAT"); }, 55);
}

// "aux" has no colon, so it goes to DOS as a file name and is recognised as a device only by its
// device information.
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

// Reopening succeeds only because closing freed the file; otherwise the second open would raise
// 55.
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

// The error from DOS is still raised, but the file counts as closed by then, so a later open is
// not blocked by 55.
TEST(DataFile, FreesFileOneWhenClosingFails) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  fixture.test.files.file("DATA.DAT").closeStatus = DosStatus::failure(dos_error::invalidHandle);
  fixture.file.openDataFile("DATA.DAT");
  fixture.expectError([&] { fixture.file.closeAllFiles(); }, 51);
  EXPECT_FALSE(fixture.file.isOpen());
}

// An open that fails after DOS gave a handle leaves nothing open behind.
TEST(DataFile, ClosesTheHandleOfAFailedOpen) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  // Opening already reads the first block, so a read fault surfaces here as 72, after the handle
  // was obtained.
  fixture.test.files.file("DATA.DAT").readStatus = DosStatus::deviceError(critical_error::readFault);
  fixture.expectError([&] { fixture.file.openDataFile("DATA.DAT"); }, 72);
  EXPECT_FALSE(fixture.file.isOpen());
  EXPECT_EQ(fixture.test.files.openHandles(), 0);
}

// Keys come out in the order pushed, with no file open. The zero key is a one-byte string, not an
// empty one, hence the explicit length in the comparison.
TEST(ReadKey, TakesOneKeyFromTheTypeAheadStore) {
  DataFixture fixture;
  fixture.test.pc.keyboard.push('q');
  fixture.test.pc.keyboard.push(0);
  EXPECT_EQ(fixture.file.readKey(), "q");
  EXPECT_EQ(fixture.file.readKey(), std::string_view("\0", 1));
}

}  // namespace
}  // namespace pairplot::testing
