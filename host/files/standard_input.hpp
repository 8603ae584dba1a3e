#pragma once
// The process's standard input as a source of data: the host path it is
// known by when it is opened like a file, and what it is, for the lines
// that tell a user how to hand it over. Each host's room says what it is
// (standard_input.cpp) and opens it (openNativeStandardInput).
#include <cstdint>
#include <span>
#include <string_view>

namespace pairplot {

// The host path standard input goes by when it is opened as the data
// file, whatever it is (a pipe, a file redirected, a terminal); a host that
// has a name for it opens it by this one.
inline constexpr std::string_view standardInputPath = "/dev/stdin";

enum class StandardInputKind {
  terminal,  // or any other character device, the null device among them
  pipe,      // a pipe, a FIFO or a socket: data a producer sends
  file,      // a regular file redirected with <
  none,      // closed
};

StandardInputKind standardInputKind();

// What the user types at the keyboard to end the data read from it, as
// the host's own line editing has it ("Ctrl-D", say).
std::string_view endOfDataKeys();

// Told how a read of standard input is getting on while the program waits
// for its bytes.
class StandardInputWatcher {
 public:
  virtual ~StandardInputWatcher() = default;
  // Nothing more has come for a while (about a tenth of a second); `given`
  // bytes so far.
  virtual void waiting(std::uint64_t given) = 0;
  // These bytes have come; none: the data have ended.
  virtual void came(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace pairplot
