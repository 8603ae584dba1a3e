#include "host/files/standard_input.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace pairplot {

StandardInputKind standardInputKind() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) return StandardInputKind::none;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return StandardInputKind::pipe;
  if (S_ISREG(info.st_mode)) return StandardInputKind::file;
  return StandardInputKind::terminal;
}

// The terminal's end-of-file key, as the line discipline sets it.
std::string_view endOfDataKeys() { return "Ctrl-D"; }

}  // namespace pairplot
