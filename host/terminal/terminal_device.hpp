#pragma once
// The user's terminal: its settings as found, the raw input mode the
// program uses while it waits for a key or shows the graph, writes that
// always complete, reads with a timeout, and the window size. Each host's
// room gives it: the handle and settings types, and what its device keeps
// beyond what every host's keeps, in its room/terminal_state.hpp; the calls
// in its .cpp (host/posix/terminal_device.cpp, the controlling terminal;
// host/windows/console_device.cpp, the console).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display_observer.hpp"
#include "room/terminal_state.hpp"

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
  // The terminal the user started the program from; null with a reason
  // when there is none.
  static std::unique_ptr<TerminalDevice> openControlling(std::string& whyNot);
  // A terminal already open (a pseudo-terminal in the tests). The settings
  // found now are the ones restored; an owned handle is closed at the end.
  TerminalDevice(TerminalHandle handle, bool ownsHandle);
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  TerminalHandle handle() const { return handle_; }
  const TerminalSettings& originalSettings() const { return original_; }
  const TerminalSettings& rawSettings() const { return raw_; }
  bool isRaw() const { return rawOn_; }

  // Raw input: no line editing, no echo, no input translation, one byte is
  // enough for a read; output processing and the signal keys stay as they
  // were. Applied at once, so keys already typed are kept.
  void enterRaw();
  void leaveRaw();

  // Writes every byte, retrying after interruptions. A terminal that has gone
  // away (a hang-up, a console that refuses them) is written no more.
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
  // it is worth asking them (the room says when they do not).
  bool answersQueries();
  // The Windows console, rather than a terminal.
  bool isWindowsConsole() const;
  // Where the cursor stands, when the host can tell without asking the
  // terminal; nothing when only the terminal knows.
  std::optional<CursorPosition> cursor() const;

 private:
  TerminalHandle handle_;
  bool ownsHandle_;
  bool broken_ = false;
  bool rawOn_ = false;
  TerminalSettings original_{};
  TerminalSettings raw_{};
  // What this host's device keeps of its own (nothing, on some hosts).
  [[no_unique_address]] [[maybe_unused]] TerminalDeviceState host_{};
};

}  // namespace pairplot
