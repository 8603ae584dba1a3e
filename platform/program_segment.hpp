#pragma once
// The command tail of the program segment prefix, formed from the host's
// arguments.
#include <string>
#include <vector>

namespace pairplot {

struct ProgramSegment {
  // The text after the program's name. Arguments that the host passes as
  // separate words are joined with single blanks, so `pairplot my data.dat`
  // hands over "my data.dat". The old 126-byte limit was the prompt's, not
  // the program's, and is not applied.
  std::string commandTail;

  static ProgramSegment fromArguments(const std::vector<std::string>& arguments) {
    ProgramSegment segment;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) segment.commandTail += ' ';
      segment.commandTail += arguments[i];
    }
    return segment;
  }
};

}  // namespace pairplot
