// What standard input is on Windows, from the type of its handle.
#include "host/files/standard_input.hpp"

#include <windows.h>

namespace pairplot {

StandardInputKind standardInputKind() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return StandardInputKind::none;
  switch (::GetFileType(input)) {
    case FILE_TYPE_PIPE:
      return StandardInputKind::pipe;
    case FILE_TYPE_DISK:
      return StandardInputKind::file;
    case FILE_TYPE_CHAR:
      return StandardInputKind::terminal;
    default:
      return StandardInputKind::none;
  }
}

// The console's end of the data: Ctrl-Z on a line of its own.
std::string_view endOfDataKeys() { return "Ctrl-Z then Enter"; }

}  // namespace pairplot
