#include "host/web/page_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/web/bytes_file.hpp"

namespace pairplot {
namespace {

const std::string fileBytes = "1,2\r\n3,4\r\n";

std::string readWhole(PageFiles& files, DosHandle handle, std::size_t record) {
  std::string text;
  std::vector<std::uint8_t> buffer(record);
  for (;;) {
    std::size_t delivered = 0;
    EXPECT_TRUE(files.read(handle, buffer, delivered).ok());
    if (delivered == 0) return text;
    text.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(delivered));
  }
}

// The picked file lies alone in the current directory: a name finds it as
// the host's files would find it there.
TEST(PageFiles, ANameFindsThePickedFileAsInADirectoryOfItsOwn) {
  struct Case {
    std::string dosName;
    std::uint16_t error;
  };
  const std::vector<Case> cases{
      {"DATA FILE.DAT", 0},
      {"data file.dat", 0},                      // letter case never counts
      {"DATA FILE.DAT  ", 0},                    // trailing blanks the file has not
      {std::string("DATA FILE.DAT\0X", 15), 0},  // the name ends at its zero
      {"./DATA FILE.DAT", 0},                    // "." is the directory itself
      {".\\DATA FILE.DAT", 0},
      {"DATA FILE", dos_error::fileNotFound},
      {" DATA FILE.DAT", dos_error::fileNotFound},  // a leading blank is part of the name
      {"", dos_error::fileNotFound},
      {"\\DATA FILE.DAT", dos_error::fileNotFound},     // not at the root
      {"SUB\\DATA FILE.DAT", dos_error::pathNotFound},  // no other directory exists
      {"/X/DATA FILE.DAT", dos_error::pathNotFound},
      {"DATA FILE.DAT\\", dos_error::pathNotFound},    // the file is no directory
      {"..\\DATA FILE.DAT", dos_error::pathNotFound},  // nor is there a parent
      {".", dos_error::fileNotFound},                  // the directory itself is no file
      {".\\", dos_error::fileNotFound},
      {"\\", dos_error::fileNotFound},
  };
  BytesFile picked(fileBytes);
  const PageFiles files("Data File.dat", picked);
  for (const Case& c : cases)
    EXPECT_EQ(files.lookUp(c.dosName), c.error) << '"' << c.dosName << '"';
}

TEST(PageFiles, ReadsTheBytesFromWhereEachHandleStandsAndToTheirEnd) {
  BytesFile picked(fileBytes);
  PageFiles files("A.DAT", picked);
  DosHandle first = 0;
  DosHandle second = 0;
  ASSERT_TRUE(files.open("A.DAT", first).ok());
  ASSERT_TRUE(files.open("a.dat", second).ok());
  EXPECT_NE(first, second);
  std::array<std::uint8_t, 4> buffer{};
  std::size_t delivered = 0;
  ASSERT_TRUE(files.read(first, buffer, delivered).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(delivered)),
            "1,2\r");
  ASSERT_TRUE(files.seek(second, 8).ok());
  ASSERT_TRUE(files.read(second, buffer, delivered).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(delivered)),
            "\r\n");
  ASSERT_TRUE(files.read(second, buffer, delivered).ok());
  EXPECT_EQ(delivered, 0u);  // at the end, and again after it
  std::uint16_t info = 0xFFFF;
  ASSERT_TRUE(files.deviceInfo(first, info).ok());
  EXPECT_EQ(info, 0u);  // a disk file
  EXPECT_TRUE(files.close(first).ok());
  EXPECT_EQ(files.close(first).extendedError, dos_error::invalidHandle);
  EXPECT_EQ(files.read(first, buffer, delivered).extendedError, dos_error::invalidHandle);
}

// The file is never held whole: it is read a block at a time, in order,
// each open from its first byte, and every byte comes through as it lies,
// across the blocks' edges, whatever the size of the program's reads.
TEST(PageFiles, ReadsTheFileInBlocksWhereItLiesEachOpenFromItsStart) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < 2 * PageFiles::blockSize + 300; ++i) {
    bytes += std::to_string(i * 7919 % 100003) + "," + std::to_string(i) + "\r\n";
  }
  BytesFile picked(bytes);
  PageFiles files("BIG.DAT", picked);
  for (const std::size_t record : {std::size_t{128}, std::size_t{1000}, PageFiles::blockSize + 1}) {
    picked.offsets.clear();
    DosHandle handle = 0;
    ASSERT_TRUE(files.open("BIG.DAT", handle).ok());
    EXPECT_EQ(readWhole(files, handle, record), bytes) << record;
    // A short last block is the end: the browser's file cannot grow.
    EXPECT_EQ(picked.offsets,
              (std::vector<std::uint64_t>{0, PageFiles::blockSize, 2 * PageFiles::blockSize}))
        << record;
    ASSERT_TRUE(files.close(handle).ok());
  }
}

// A read the browser refuses is a disk's read fault, for the program to
// deal with as it does; the page is told where it happened.
TEST(PageFiles, ARefusedReadIsAReadFault) {
  BytesFile picked(std::string(PageFiles::blockSize + 10, '1'));
  picked.refusedFrom = PageFiles::blockSize + 5;
  PageFiles files("F.DAT", picked);
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("F.DAT", handle).ok());
  std::vector<std::uint8_t> buffer(PageFiles::blockSize);
  std::size_t delivered = 0;
  ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
  EXPECT_EQ(delivered, PageFiles::blockSize);
  EXPECT_FALSE(files.refusedAt().has_value());
  const DosStatus refused = files.read(handle, buffer, delivered);
  EXPECT_EQ(refused.criticalError, critical_error::readFault);
  EXPECT_EQ(files.refusedAt(), PageFiles::blockSize);
}

TEST(PageFiles, TellsTheRunNotesWhatTheOpenFound) {
  BytesFile picked("1,2\n3,4\n");
  PageFiles files("unix.dat", picked);
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("UNIX.DAT", handle).ok());
  EXPECT_FALSE(files.lastOpen().signs.has_value());  // nothing read yet
  std::array<std::uint8_t, 128> buffer{};
  std::size_t delivered = 0;
  ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
  ASSERT_TRUE(files.lastOpen().signs.has_value());
  EXPECT_TRUE(files.lastOpen().signs->lineFeedsOnly);
  EXPECT_EQ(files.lastOpen().hostError, 0);
  EXPECT_EQ(files.open("OTHER.DAT", handle).extendedError, dos_error::fileNotFound);
  EXPECT_FALSE(files.lastOpen().signs.has_value());
  EXPECT_NE(files.lastOpen().hostError, 0);
}

// The signs come from the first block as the host's files read it, not from
// the page's larger one: a carriage return after it is not seen.
TEST(PageFiles, JudgesTheFileByAsManyFirstBytesAsTheHostsFiles) {
  std::string bytes;
  while (bytes.size() < HostDosFiles::hostBlockSize) bytes += "1,2\n";
  bytes += "3,4\r\n";
  BytesFile picked(bytes);
  PageFiles files("LATE.DAT", picked);
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("LATE.DAT", handle).ok());
  std::array<std::uint8_t, 128> buffer{};
  std::size_t delivered = 0;
  ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
  ASSERT_TRUE(files.lastOpen().signs.has_value());
  EXPECT_TRUE(files.lastOpen().signs->lineFeedsOnly);
}

}  // namespace
}  // namespace pairplot
