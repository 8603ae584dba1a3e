#include "host/web/page_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pairplot {
namespace {

const std::string fileBytes = "1,2\r\n3,4\r\n";

PageFiles pickedFile(const std::string& name) {
  return PageFiles(
      name, std::span(reinterpret_cast<const std::uint8_t*>(fileBytes.data()), fileBytes.size()));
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
  const PageFiles files = pickedFile("Data File.dat");
  for (const Case& c : cases)
    EXPECT_EQ(files.lookUp(c.dosName), c.error) << '"' << c.dosName << '"';
}

TEST(PageFiles, ReadsTheBytesFromWhereEachHandleStandsAndToTheirEnd) {
  PageFiles files = pickedFile("A.DAT");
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

TEST(PageFiles, TellsTheRunNotesWhatTheOpenFound) {
  const std::string lineFeeds = "1,2\n3,4\n";
  PageFiles files("unix.dat", std::span(reinterpret_cast<const std::uint8_t*>(lineFeeds.data()),
                                        lineFeeds.size()));
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("UNIX.DAT", handle).ok());
  ASSERT_TRUE(files.lastOpen().signs.has_value());
  EXPECT_TRUE(files.lastOpen().signs->lineFeedsOnly);
  EXPECT_EQ(files.lastOpen().hostError, 0);
  EXPECT_EQ(files.open("OTHER.DAT", handle).extendedError, dos_error::fileNotFound);
  EXPECT_FALSE(files.lastOpen().signs.has_value());
  EXPECT_NE(files.lastOpen().hostError, 0);
}

}  // namespace
}  // namespace pairplot
