/*
 * Keeps the process's single console gate and writes UTF-8 as UTF-16, repeating until the console
 * has taken the whole text.
 */
#include "host/windows/console_output.hpp"

#include <windows.h>

#include <algorithm>

#include "host/windows/wide_text.hpp"

namespace pairplot {

ConsoleOutputGate& consoleOutputGate() {
  static ConsoleOutputGate gate;
  return gate;
}

bool writeToConsole(void* output, std::string_view utf8) {
  // A byte that is no UTF-8 shows as the replacement character.
  const std::wstring text = wideText(utf8, CP_UTF8);
  std::wstring_view left = text;
  while (!left.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(left.size(), 1u << 16));
    // A call that succeeds but writes nothing counts as a refusal; the loop would otherwise never
    // end.
    if (!::WriteConsoleW(output, left.data(), count, &written, nullptr) || written == 0) {
      return false;
    }
    left.remove_prefix(written);
  }
  return true;
}

}  // namespace pairplot
