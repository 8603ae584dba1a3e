// Standard error as a terminal on Windows: the console, when standard
// error is one, with its handling of control sequences turned on while the
// program has it, and put back as found at the end.
#include <windows.h>

#include "host/terminal/error_stream.hpp"

namespace pairplot {

namespace {

class ErrorConsole : public ErrorStreamTerminal {
 public:
  ErrorConsole(HANDLE console, DWORD foundMode) : console_(console), foundMode_(foundMode) {
    ::SetConsoleMode(console_,
                     foundMode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  ~ErrorConsole() override { ::SetConsoleMode(console_, foundMode_); }
  ErrorConsole(const ErrorConsole&) = delete;
  ErrorConsole& operator=(const ErrorConsole&) = delete;

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(bytes.size());
      if (!::WriteFile(console_, bytes.data(), count, &written, nullptr) || written == 0) return;
      bytes.remove_prefix(written);
    }
  }
  int columns() const override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console_, &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
  }
  int rows() const override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(console_, &info)) return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
  }

 private:
  HANDLE console_;
  DWORD foundMode_;
};

}  // namespace

std::unique_ptr<ErrorStreamTerminal> ErrorStreamTerminal::open() {
  const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console == nullptr || console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode)) {
    return nullptr;
  }
  return std::make_unique<ErrorConsole>(console, mode);
}

}  // namespace pairplot
