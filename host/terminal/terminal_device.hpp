#pragma once
// The user's terminal: its settings as found, the raw input mode the
// program uses while it waits for a key or shows the graph, writes that
// always complete, reads with a timeout, and the window size. On Linux the
// controlling terminal (terminal_device.cpp); on Windows the console
// (windows/console_device.cpp), whose key presses are read as the bytes a
// terminal would send for them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/terminal_handle.hpp"
#include "platform/display_observer.hpp"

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
  // The controlling terminal (/dev/tty), or the console; null with a reason
  // when there is none.
  static std::unique_ptr<TerminalDevice> openControlling(std::string& whyNot);
  // A terminal already open (a pseudo-terminal in the tests). The settings
  // found now are the ones restored.
  TerminalDevice(TerminalHandle handle, bool ownsDescriptor);
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  TerminalHandle descriptor() const { return fd_; }
  const TerminalSettings& originalSettings() const { return original_; }
  const TerminalSettings& rawSettings() const { return raw_; }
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

  // Whether the program may use the terminal now: not while it is the
  // foreground of another job (a run started with &).
  bool inForeground() const;
  // Throws away what was typed and not yet read.
  void discardTyped();
  // Whether the terminal's answers to queries come back as input, so that
  // it is worth asking them. A console under wine turns them into key
  // presses instead; a Windows console tells by accepting the raw mode.
  bool answersQueries();
  // The Windows console, rather than a terminal.
  bool isWindowsConsole() const;
  // Where the cursor stands, when the host can tell without asking the
  // terminal (the Windows console can).
  std::optional<CursorPosition> cursor() const;

 private:
  TerminalHandle fd_;
  bool ownsDescriptor_;
  bool broken_ = false;
  bool rawOn_ = false;
  TerminalSettings original_{};
  TerminalSettings raw_{};
#ifdef _WIN32
  // Escape sequences are turned on in the console with the first one sent.
  bool sequencesOn_ = false;
  // The console accepted the terminal input mode: keys come as the bytes a
  // terminal sends.
  bool terminalInput_ = false;
  // The first half of a character whose second has not been read yet.
  wchar_t heldSurrogate_ = 0;
#endif
};

}  // namespace pairplot
