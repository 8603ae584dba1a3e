#pragma once
// The command line: the whole command tail is the data file's name; an empty
// tail or a question mark anywhere in it asks for the usage screen.
#include <cstddef>
#include <string>

#include "core/console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "platform/program_segment.hpp"

namespace pairplot {

inline constexpr Text programTitle = "Pairplotter version 1.0";

// The tail with its leading blanks (byte 32 only) removed; everything else,
// tabs and trailing blanks included, stays as typed.
Text commandTail(const ProgramSegment& segment);

// 1-based position of the first occurrence of `pattern` at or after `start`,
// 0 when there is none. A start below 1 raises error 5.
std::size_t findSubstring(ErrorState& errors, std::size_t start, Text text, Text pattern,
                          const SourceSite& site = SourceSite::current());

bool needsUsage(ErrorState& errors, Text tail);

void showUsage(Console& console);

}  // namespace pairplot
