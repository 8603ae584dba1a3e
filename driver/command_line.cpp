/*
 * Turns the raw command tail into a file name, decides whether the usage screen is due instead,
 * and prints it.
 */
#include "driver/command_line.hpp"

namespace pairplot {

Text commandTail(const ProgramSegment& segment) {
  Text tail = segment.commandTail;
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  return tail;
}

std::size_t findSubstring(ErrorState& errors, std::size_t start, Text text, Text pattern,
                          const SourceSite& site) {
  if (start < 1) raiseError(errors, illegalCallError, site);
  if (text.empty() || start > text.size()) return 0;
  // An empty pattern matches where the search starts; start lies within the text by now.
  if (pattern.empty()) return start;
  // Shifts between 1-based and 0-based positions: "?" in "a?b" from 1 is found at 1 and returned
  // as 2.
  const std::size_t found = text.find(pattern, start - 1);
  return found == Text::npos ? 0 : found + 1;
}

bool needsUsage(ErrorState& errors, Text tail) {
  if (tail.empty()) return true;
  return findSubstring(errors, 1, tail, "?") > 0;
}

void showUsage(Console& console) {
  console.printLine(programTitle);
  console.printLine("");
  console.printLine("Syntax error - use:");
  console.printLine("  PAIRPLOT filename");
  console.printLine("");
  console.printLine("Draws a scatter graph");
  console.printLine("filename should be a data file containing ordered pairs");
}

}  // namespace pairplot
