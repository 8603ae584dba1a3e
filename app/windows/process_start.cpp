// The command tail on Windows is the command line itself after the
// program's name, as DOS handed it over: blanks, tabs and all, in the
// console's code page.
#include <windows.h>

#include <string>
#include <string_view>

#include "app/process_start.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

// The program's name ends at the first blank or tab outside double quotes
// (the C runtime's own rule for it).
std::wstring_view afterProgramName(std::wstring_view line) {
  bool quoted = false;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == L'"') quoted = !quoted;
    if (!quoted && (line[i] == L' ' || line[i] == L'\t')) break;
  }
  // The one blank that separates the name from the tail is not part of it.
  if (i < line.size() && line[i] == L' ') ++i;
  return line.substr(i);
}

// A tail that is one name in double quotes, blanks around it aside, is that
// name: the way Windows users write a name with blanks in it.
std::wstring_view unquoted(std::wstring_view tail) {
  const std::size_t first = tail.find_first_not_of(L' ');
  const std::size_t last = tail.find_last_not_of(L' ');
  if (first == std::wstring_view::npos || last <= first) return tail;
  const std::wstring_view word = tail.substr(first, last - first + 1);
  if (word.front() != L'"' || word.back() != L'"') return tail;
  const std::wstring_view inside = word.substr(1, word.size() - 2);
  return inside.find(L'"') == std::wstring_view::npos ? inside : tail;
}

}  // namespace

ProgramSegment programSegmentOf(int /*argc*/, char** /*argv*/) {
  ProgramSegment segment;
  const wchar_t* line = ::GetCommandLineW();
  if (line == nullptr) return segment;
  segment.commandTail = narrowText(unquoted(afterProgramName(line)), consoleCodePage());
  return segment;
}

}  // namespace pairplot
