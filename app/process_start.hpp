#pragma once
// What the host hands the program as it starts: the command tail.
#include "platform/program_segment.hpp"

namespace pairplot {

ProgramSegment programSegmentOf(int argc, char** argv);

}  // namespace pairplot
