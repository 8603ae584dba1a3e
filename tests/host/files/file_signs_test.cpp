// Signs in a file's first bytes that it is not written as the program reads.
#include "host/files/file_signs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pairplot {
namespace {

// Runs a table of short byte strings through signsOf and compares three flags for each. The bytes
// go in as pointer and length, so zero bytes inside the text count as data.
FileSigns signsOfText(const std::string& text) {
  return signsOf({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(FileSigns, TellLineFeedsByteOrderMarksAndUtf16Apart) {
  // Rows with zero bytes give their length, because a plain literal would end at the first zero.
  // Literals are split where a following digit would join the escape: "\xFE1" is one escape, not
  // FE and "1".
  const struct {
    const char* name;
    std::string bytes;
    // Set when lines end in LF without CR; text with no line end leaves it false.
    bool lineFeedsOnly, utf8Mark, utf16;
  } rows[] = {
      {"CR LF lines", "1 2\r\n3 4\r\n", false, false, false},
      {"CR lines", "1 2\r3 4\r", false, false, false},
      {"LF lines", "1 2\n3 4\n", true, false, false},
      {"one line, no end", "1 2", false, false, false},
      {"an empty file", "", false, false, false},
      {"a UTF-8 mark",
       "\xEF\xBB\xBF"
       "1 2\r\n",
       false, true, false},
      {"UTF-16 LE with its mark",
       std::string("\xFF\xFE"
                   "1\0\r\0",
                   6),
       false, false, true},
      {"UTF-16 BE with its mark",
       std::string("\xFE\xFF\0"
                   "1\0\r",
                   6),
       false, false, true},
      {"UTF-16 LE without a mark", std::string("1\0 \0002\0\r\0\n\0", 10), false, false, true},
      {"a stray zero byte",
       std::string("1 2\r\n\0"
                   "3 4\r\n",
                   11),
       false, false, false},
  };
  for (const auto& row : rows) {
    const FileSigns signs = signsOfText(row.bytes);
    EXPECT_EQ(signs.lineFeedsOnly, row.lineFeedsOnly) << row.name;
    EXPECT_EQ(signs.utf8ByteOrderMark, row.utf8Mark) << row.name;
    EXPECT_EQ(signs.utf16, row.utf16) << row.name;
  }
}

}  // namespace
}  // namespace pairplot
