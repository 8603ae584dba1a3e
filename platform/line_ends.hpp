#pragma once
// Which bytes end a line of a text file on this PC. DOS ends a line with a
// carriage return, and a line feed right after it belongs to the same end; a
// host whose own text files end their lines with a line feed alone may let a
// lone line feed end one too.
#include <cstdint>

namespace pairplot {

enum class LineEnds : std::uint8_t {
  dos,  // CR, or CR LF; a lone LF is a byte of the line
  any,  // CR, CR LF, or a lone LF
};

}  // namespace pairplot
