#pragma once
// The process's standard input as a source of data: the host path through
// which it opens like a file, and what it is, for the lines that tell a
// user how to hand it over.
#include <string_view>

namespace pairplot {

// Opening this path opens whatever standard input is: a pipe, a file
// redirected, a terminal.
inline constexpr std::string_view standardInputPath = "/dev/stdin";

enum class StandardInputKind {
  terminal,  // or any other character device, /dev/null among them
  pipe,      // a pipe, a FIFO or a socket: data a producer sends
  file,      // a regular file redirected with <
  none,      // closed
};

StandardInputKind standardInputKind();

}  // namespace pairplot
