// Standard error as a terminal on a POSIX host: descriptor 2, when it is one.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal/error_stream.hpp"

namespace pairplot {

namespace {

// Holds no state: bytes go unbuffered to the descriptor, and the size is asked anew at each call,
// so a resize shows in the next answer.
class ErrorDescriptorTerminal : public ErrorStreamTerminal {
 public:
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // Any other error drops the remaining bytes; stopping at 0 too keeps the loop from spinning
      // without progress.
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  int columns() const override { return size().ws_col; }
  int rows() const override { return size().ws_row; }

 private:
  static winsize size() {
    winsize size{};
    // Where the size cannot be had, columns and rows both come out as 0.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return {};
    return size;
  }
};

}  // namespace

std::unique_ptr<ErrorStreamTerminal> ErrorStreamTerminal::open() {
  if (::isatty(STDERR_FILENO) != 1) return nullptr;
  return std::make_unique<ErrorDescriptorTerminal>();
}

}  // namespace pairplot
