#pragma once
// The user's terminal as a file descriptor: its settings as found, the raw
// input mode the program uses while it waits for a key or shows the graph,
// writes that always complete, reads with a timeout, and the window size.
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

namespace pairplot {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;  // 0 when the terminal does not say
  int pixelHeight = 0;
};

enum class ReadOutcome { data, timeout, interrupted, closed };

class TerminalDevice {
 public:
  // The controlling terminal (/dev/tty); null with a reason when there is none.
  static std::unique_ptr<TerminalDevice> openControlling(std::string& whyNot);
  // A terminal already open (a pseudo-terminal in the tests). The settings
  // found now are the ones restored.
  TerminalDevice(int fd, bool ownsDescriptor);
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int descriptor() const { return fd_; }
  const termios& originalSettings() const { return original_; }
  const termios& rawSettings() const { return raw_; }
  bool isRaw() const { return rawOn_; }

  // Raw input: no line editing, no echo, no input translation, one byte is
  // enough for a read; output processing and the signal keys stay as they
  // were. Applied at once (TCSANOW), so keys already typed are kept.
  void enterRaw();
  void leaveRaw();

  // Writes every byte, retrying after interruptions. A terminal that has gone
  // away (hang-up) is written no more.
  void write(std::string_view bytes);

  // Appends what arrives within timeoutMs (negative: no limit) to out.
  ReadOutcome read(std::string& out, int timeoutMs);

  TerminalSize size() const;

 private:
  int fd_;
  bool ownsDescriptor_;
  bool broken_ = false;
  bool rawOn_ = false;
  termios original_{};
  termios raw_{};
};

}  // namespace pairplot
