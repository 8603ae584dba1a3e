#pragma once
// Signs, in the first bytes of a file, that it is written in a way the
// program will not read as its user meant: line ends of a line feed alone
// (the program ends lines with a carriage return), a UTF-8 byte-order mark
// (read as part of the first number), or UTF-16 text (a zero byte between
// the characters).
#include <cstdint>
#include <span>

namespace pairplot {

struct FileSigns {
  bool lineFeedsOnly = false;  // line feeds, and not one carriage return
  bool utf8ByteOrderMark = false;
  bool utf16 = false;
};

FileSigns signsOf(std::span<const std::uint8_t> firstBytes);

}  // namespace pairplot
