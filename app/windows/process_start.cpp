// The command tail on Windows is the command line itself after the
// program's name, in the console's code page.
#include <windows.h>

#include "app/process_start.hpp"
#include "app/windows/command_tail.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

// Quotes only toggle a state, so the blank in "C:\My Files\p.exe" does not end the name.
std::wstring_view afterProgramName(std::wstring_view line) {
  bool quoted = false;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == L'"') quoted = !quoted;
    if (!quoted && (line[i] == L' ' || line[i] == L'\t')) break;
  }
  // A tab stays in the tail, and so does a second blank.
  if (i < line.size() && line[i] == L' ') ++i;
  return line.substr(i);
}

std::wstring_view unquoted(std::wstring_view tail) {
  const std::size_t first = tail.find_first_not_of(L' ');
  const std::size_t last = tail.find_last_not_of(L' ');
  // Also stops a lone quote from passing as both the opening and the closing one, where size() - 2
  // would wrap round.
  if (first == std::wstring_view::npos || last <= first) return tail;
  const std::wstring_view word = tail.substr(first, last - first + 1);
  if (word.front() != L'"' || word.back() != L'"') return tail;
  const std::wstring_view inside = word.substr(1, word.size() - 2);
  // A quote inside means more than one quoted name, as in "a" "b", so the tail stays whole.
  return inside.find(L'"') == std::wstring_view::npos ? inside : tail;
}

}  // namespace

std::wstring commandTailOf(std::wstring_view commandLine) {
  return std::wstring(unquoted(afterProgramName(commandLine)));
}

ProgramSegment programSegmentOf(int /*argc*/, char** /*argv*/) {
  ProgramSegment segment;
  const wchar_t* line = ::GetCommandLineW();
  // Narrowing comes last, so quotes and blanks are judged on the wide text.
  if (line != nullptr) segment.commandTail = narrowText(commandTailOf(line), consoleCodePage());
  return segment;
}

}  // namespace pairplot
