#pragma once
// The stand-in PC on the user's terminal: the text screen is the terminal's
// screen, the graphics screen a picture on its alternate screen (or in a
// window when the terminal shows no pixels and a window can be had), and the
// keys come from the terminal (and the window). Everything goes through the
// controlling terminal, never standard output; the terminal is given back as
// it was found on every way out.
//
// Until the run needs more than plain text, the terminal is left alone: the
// console's lines go to it as any program's output would, and nothing is
// asked, started or set. The terminal is taken over (asked what it can do and
// where its cursor stands, its signals watched, raw while keys are read) when
// the graphics mode is set, a key is wanted, or the text takes more than
// plain lines; from then on the presenter works as described above, starting
// where the plain text left the cursor.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/graphics_view.hpp"
#include "host/presenter.hpp"
#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "host/terminal/terminal_plain_lines.hpp"
#include "host/terminal/terminal_query.hpp"
#include "host/terminal/terminal_signals.hpp"
#include "host/terminal/terminal_text_screen.hpp"
#include "host/terminal/terminal_views.hpp"
#include "platform/environment.hpp"

namespace pairplot {

// Makes a window for the graph; null with a reason when none can be had.
using WindowViewFactory = std::function<std::unique_ptr<GraphicsView>(std::string& whyNot)>;

// Asks the tmux the program runs in about its pane and the terminal outside.
using TmuxAsker = std::function<TmuxReport(const TerminalIdentity& identity)>;

struct TerminalOptions {
  std::optional<PictureProtocol> forcedProtocol;  // the user named one
  WindowViewFactory windowView;                   // tried when the terminal shows no pixels
  int queryTimeoutMs = 1000;
  TmuxAsker askTmux = &pairplot::askTmux;  // inside tmux, at the take-over
};

class TerminalPresenter : public Presenter, private KeySource, private DisplayObserver {
 public:
  // On the controlling terminal; null with a reason when there is none.
  static std::unique_ptr<TerminalPresenter> open(const Environment& environment,
                                                 TerminalOptions options, std::string& whyNot);
  TerminalPresenter(std::unique_ptr<TerminalDevice> device, const TerminalIdentity& identity,
                    TerminalOptions options);
  ~TerminalPresenter() override;

  DisplayStart displayStart() override { return start_; }
  KeySource& keys() override { return *this; }
  void attach(VideoBios& video) override;
  void finish(VideoBios& video) override;

  // Whether the terminal has been taken over; the protocol and the answers
  // are known from then on.
  bool engaged() const { return engaged_; }
  PictureProtocol protocol() const { return abilities_.picture; }
  const TerminalAbilities& abilities() const { return abilities_; }
  const TerminalAnswers& answers() const { return answers_; }

 private:
  using Clock = std::chrono::steady_clock;

  void pollKeys(Keyboard& keyboard) override;
  void waitForKeys(Keyboard& keyboard) override;
  void waitForKeysFor(Keyboard& keyboard, std::chrono::milliseconds limit) override;
  // The wait for keys, until the deadline when there is one.
  void waitForKeysUntil(Keyboard& keyboard, std::optional<Clock::time_point> deadline);

  void modeSet(std::uint8_t mode) override;
  void cellWritten(CursorPosition where, TextCell cell) override;
  void scrolledUp(int topRow, int bottomRow, std::uint8_t attribute) override;
  void cursorMoved(CursorPosition where) override;
  void keyAwaited(std::uint8_t mode, const Vga& vga) override;
  void busy(std::uint8_t mode, const Vga& vga) override;

  void engage();
  void askOuterTerminal();
  void decideAbilities();
  void writePlainText();
  void flushText();
  void enterGraphics();
  void leaveGraphics();
  void drawPicture();
  // Fits the canvas to the terminal's size now.
  void measureCanvas();
  // Waits until tmux has redrawn the pane after a change of screens, so
  // that a picture sent next is not painted over.
  void settleTmux();
  void handleSignals();
  void handleEvents();
  void prepareSignalBytes();
  void takeTypedAhead();
  // Reads what the terminal sends within timeoutMs (negative: no limit):
  // keys into heldKeys_, the terminal's own reports into events_.
  void readInput(int timeoutMs);
  // No more bytes came in time: what is held back counts as it stands.
  void flushInput();
  void deliverKeys(Keyboard& keyboard);
  void giveBack();
  std::unique_ptr<GraphicsView> makeTerminalView() const;

  std::unique_ptr<TerminalDevice> device_;
  TerminalIdentity identity_;
  TerminalOptions options_;
  std::optional<TerminalSignals> signals_;  // from the take-over on
  QueryPlan plan_;
  TerminalAnswers answers_;
  ReplyScanner replies_;  // late replies are taken out of the keys
  TmuxReport tmux_;       // what tmux said, inside tmux
  TerminalAbilities abilities_;
  DisplayStart start_;
  bool engaged_ = false;
  TerminalPlainLines plain_;  // until the take-over
  TerminalTextScreen text_;   // from then on
  TerminalCanvas canvas_;
  KeyDecoder decoder_;
  std::vector<std::uint8_t> heldKeys_;  // read, not yet handed to the keyboard
  std::vector<TerminalEvent> events_;   // reported, not yet acted on
  bool typedAheadTaken_ = false;
  VideoBios* video_ = nullptr;

  std::unique_ptr<GraphicsView> view_;
  bool graphics_ = false;
  bool alternateScreen_ = false;  // the picture is on the terminal itself
  bool windowShown_ = false;
  Clock::time_point lastDrawn_{};
  bool finished_ = false;
};

}  // namespace pairplot
