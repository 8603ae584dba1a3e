#include "app/process_start.hpp"

#include <string>
#include <vector>

namespace pairplot {

// The shell has split the line into words: they are joined again.
ProgramSegment programSegmentOf(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return ProgramSegment::fromArguments(arguments);
}

}  // namespace pairplot
