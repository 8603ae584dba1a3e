// The user's terminal on POSIX: the controlling terminal (/dev/tty), a
// file descriptor with termios settings. Raw input is set with TCSANOW, so
// that what was typed and not yet read stays; a terminal's answers to
// queries come back as its input; only the terminal knows where its cursor
// is, so the program asks it.
#include "host/terminal/terminal_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace pairplot {

std::unique_ptr<TerminalDevice> TerminalDevice::openControlling(std::string& whyNot) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    whyNot = std::string("no controlling terminal (") + std::strerror(errno) + ")";
    return nullptr;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    whyNot = "/dev/tty is not a terminal";
    return nullptr;
  }
  return std::make_unique<TerminalDevice>(fd, true);
}

TerminalDevice::TerminalDevice(TerminalHandle handle, bool ownsHandle)
    : handle_(handle), ownsHandle_(ownsHandle) {
  if (::tcgetattr(handle_, &original_) != 0) broken_ = true;
  raw_ = original_;
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

TerminalDevice::~TerminalDevice() {
  leaveRaw();
  if (ownsHandle_) ::close(handle_);
}

void TerminalDevice::enterRaw() {
  if (rawOn_ || broken_) return;
  if (::tcsetattr(handle_, TCSANOW, &raw_) == 0) rawOn_ = true;
}

void TerminalDevice::leaveRaw() {
  if (!rawOn_) return;
  ::tcsetattr(handle_, TCSANOW, &original_);
  rawOn_ = false;
}

void TerminalDevice::write(std::string_view bytes) {
  while (!bytes.empty() && !broken_) {
    const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{handle_, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else {
      broken_ = true;
    }
  }
}

ReadOutcome TerminalDevice::read(std::string& out, int timeoutMs) {
  if (broken_) return ReadOutcome::closed;
  pollfd ready{handle_, POLLIN, 0};
  const int count = ::poll(&ready, 1, timeoutMs);
  if (count < 0) return errno == EINTR ? ReadOutcome::interrupted : ReadOutcome::closed;
  if (count == 0) return ReadOutcome::timeout;
  if ((ready.revents & POLLIN) == 0) {
    broken_ = true;
    return ReadOutcome::closed;
  }
  std::array<char, 4096> buffer{};
  const ssize_t got = ::read(handle_, buffer.data(), buffer.size());
  if (got > 0) {
    out.append(buffer.data(), static_cast<std::size_t>(got));
    return ReadOutcome::data;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadOutcome::interrupted;
  broken_ = true;
  return ReadOutcome::closed;
}

TerminalSize TerminalDevice::size() const {
  winsize window{};
  if (::ioctl(handle_, TIOCGWINSZ, &window) != 0) return {};
  return {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
}

bool TerminalDevice::inForeground() const { return ::tcgetpgrp(handle_) == ::getpgrp(); }

void TerminalDevice::discardTyped() { ::tcflush(handle_, TCIFLUSH); }

bool TerminalDevice::answersQueries() { return true; }

bool TerminalDevice::isWindowsConsole() const { return false; }

// Only the terminal knows where its cursor is: it must be asked.
std::optional<CursorPosition> TerminalDevice::cursor() const { return std::nullopt; }

}  // namespace pairplot
