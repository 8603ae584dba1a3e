#include "host/terminal/terminal_presenter.hpp"

#include <algorithm>
#include <limits>

#include "platform/video_bios.hpp"

namespace pairplot {

namespace {

// The picture is refreshed this often while the file is drawn.
constexpr auto refreshInterval = std::chrono::milliseconds(250);
// tmux redraws a pane after a switch of screens, a resize or a return to
// its window, and paints over a picture sent before. It answers a status
// request only once it has gone round its loop, redraw included, so the
// answer is the sign to draw; a tmux that never answers is given this long.
constexpr int tmuxRedrawLimitMs = 200;
constexpr std::string_view statusRequest = "\x1b[5n";
// How long the terminal tmux runs in is given to answer through tmux's
// passthrough when the environment does not say tmux is there: tmux drops
// what it does not pass, so silence means the passthrough is off. The
// slowest terminal seen (kitty drawing in software) answered in 220 ms.
constexpr int passthroughAnswerMs = 300;
// How long the rest of an escape sequence may take to arrive before a lone
// Escape counts as the Escape key; also how long each of the two sources of
// keys is waited on in turn when a window shows the graph.
constexpr int keyPollMs = 50;

constexpr std::string_view enterGraphicsScreen = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view leaveGraphicsScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view focusReportsOn = "\x1b[?1004h";
constexpr std::string_view focusReportsOff = "\x1b[?1004l";

int clampGrid(int value, int low, int fallback) {
  if (value <= 0) return fallback;
  return std::clamp(value, low, 255);
}

}  // namespace

std::unique_ptr<TerminalPresenter> TerminalPresenter::open(const Environment& environment,
                                                           TerminalOptions options,
                                                           std::string& whyNot) {
  std::unique_ptr<TerminalDevice> device = TerminalDevice::openControlling(whyNot);
  if (!device) return nullptr;
  return std::make_unique<TerminalPresenter>(std::move(device), TerminalIdentity::from(environment),
                                             std::move(options));
}

TerminalPresenter::TerminalPresenter(std::unique_ptr<TerminalDevice> device,
                                     const TerminalIdentity& identity, TerminalOptions options)
    : device_(std::move(device)),
      identity_(identity),
      options_(std::move(options)),
      plain_(80, 25, {}),
      text_(80, 25, {}) {
  const TerminalSize size = device_->size();
  start_.mode = 3;
  start_.columns = clampGrid(size.columns, 1, 80);
  start_.rows = clampGrid(size.rows, 2, 25);
  // Where the terminal's cursor stands is not known before the terminal is
  // asked. The program is told it is on the bottom row, where a command typed
  // at a full screen leaves it: the console then makes room at once and
  // writes every line on its window's last row, so that each of its line
  // ends is a plain line end on the terminal, wherever the cursor really is.
  start_.cursor = {start_.rows - 1, 0};
  plain_ = TerminalPlainLines(start_.columns, start_.rows, start_.cursor);
}

void TerminalPresenter::engage() {
  if (engaged_) return;
  engaged_ = true;
  writePlainText();
  signals_.emplace(device_->handle(), device_->originalSettings());
  if (device_->answersQueries()) {
    if (identity_.insideTmux) tmux_ = options_.askTmux(identity_);
    plan_ = planQueries(identity_, tmux_.passthrough);
    replies_ = ReplyScanner(formsAsked(plan_));
    answers_ = askTerminal(*device_, plan_, options_.queryTimeoutMs, replies_);
    if (identity_.multiplexerByTerm && tmuxAnswered(answers_)) askOuterTerminal();
  } else {
    // Nothing is asked: the terminal shows text, as far as the program knows.
    plan_ = QueryPlan{.askKitty = false, .passthrough = false, .askCursor = false, .asked = false};
    replies_ = ReplyScanner(formsAsked(plan_));
  }
  if (!answers_.cursor) answers_.cursor = device_->cursor();
  replies_.watchEvents();
  decideAbilities();

  // The program's text goes on from where the plain text left the cursor.
  // Without a report the cursor is taken to be on the bottom row, where a
  // command typed at a full screen leaves it: the first text makes room.
  const int terminalRow =
      answers_.cursor ? std::min(answers_.cursor->row, start_.rows - 1) : start_.rows - 1;
  // The rows above the cursor hold the user's earlier work, and so does the
  // cursor's own row once something stands on it.
  const int cursorColumn = answers_.cursor ? answers_.cursor->column : plain_.cursor().column;
  const int usedRows = terminalRow + (cursorColumn > 0 ? 1 : 0);
  text_ = TerminalTextScreen(start_.columns, start_.rows, plain_.cursor(), terminalRow, usedRows);
  if (video_ != nullptr) text_.cursorMoved(video_->cursor());

  canvas_.device = device_.get();
  canvas_.passthrough = abilities_.route == PictureRoute::tmuxPassthrough ||
                        abilities_.route == PictureRoute::tmuxCells;
  canvas_.columns = start_.columns;
  canvas_.rows = start_.rows;
  canvas_.cell = cellPixelsOf(device_->size(), answers_.cellPixels);
  measureCanvas();
  prepareSignalBytes();
}

void TerminalPresenter::askOuterTerminal() {
  // tmux, known by TERM and by its own answer, with no way to ask whether
  // its passthrough is on: the terminal it runs in is asked through the
  // passthrough, which tmux drops when it is off. Only an answer counts.
  const QueryPlan outer = outerTerminalPlan();
  ReplyScanner scanner(formsAsked(outer));
  TerminalAnswers through = askTerminal(*device_, outer, passthroughAnswerMs, scanner);
  const std::string keys = answers_.keys + through.keys;
  if (through.deviceAttributeReplies > 0) {
    through.cursor = answers_.cursor;
    answers_ = through;
    plan_ = outer;
  }
  answers_.keys = keys;
  // A late answer through the passthrough is no key either.
  replies_ = std::move(scanner);
}

void TerminalPresenter::decideAbilities() {
  const PictureChoice choice =
      choosePicture(answers_, identity_, plan_, tmux_, options_.forcedProtocol);
  abilities_.picture = choice.picture;
  abilities_.route = choice.route;
  abilities_.text = device_->isWindowsConsole()
                        ? chooseWindowsConsoleDrawing(identity_.windowsTerminal)
                        : chooseTextDrawing(identity_.term, identity_.utf8Locale);
  // tmux repaints the pane from its own text when it is shown again, and
  // knows nothing of a picture passed through it: the picture is taken away
  // and drawn again as tmux reports the pane left and shown. One that tmux
  // keeps in the pane, or that its cells show, comes back with the pane.
  abilities_.focusReports = abilities_.route == PictureRoute::tmuxPassthrough;
}

void TerminalPresenter::writePlainText() {
  const std::string bytes = plain_.takeOutput();
  if (!bytes.empty()) device_->write(bytes);
}

TerminalPresenter::~TerminalPresenter() {
  if (!finished_) giveBack();
}

void TerminalPresenter::attach(VideoBios& video) {
  video_ = &video;
  video.addObserver(*this);
}

void TerminalPresenter::finish(VideoBios& /*video*/) {
  giveBack();
  finished_ = true;
}

void TerminalPresenter::giveBack() {
  // A run that ends in the middle of a line (the standard error report)
  // ends that line, as the command interpreter did before its prompt, so the
  // shell's prompt starts a fresh one.
  constexpr std::string_view lineEnd = "\r\n";
  if (!engaged_) {
    // Nothing was changed: the plain text is all there is to send.
    writePlainText();
    if (plain_.cursor().column != 0) device_->write(lineEnd);
    return;
  }
  if (graphics_) leaveGraphics();
  std::string bytes = text_.takeOutput() + text_.restoreBytes();
  if (text_.cursor().column != 0) bytes += lineEnd;
  device_->write(bytes);
  device_->leaveRaw();
  video_ = nullptr;
  // From here a signal has nothing left to put back but the settings.
  signals_->prepareRestore({});
  signals_->prepareResume({}, nullptr);
}

// ---- the text screen ----

void TerminalPresenter::flushText() {
  const std::string bytes = text_.takeOutput();
  if (bytes.empty()) return;
  device_->write(bytes);
  prepareSignalBytes();
}

void TerminalPresenter::cellWritten(CursorPosition where, TextCell cell) {
  if (!engaged_) {
    if (plain_.writeCell(where, cell)) return;
    engage();
  }
  if (!graphics_) text_.writeCell(where, cell);
}

void TerminalPresenter::scrolledUp(int topRow, int bottomRow, std::uint8_t attribute) {
  if (!engaged_) {
    if (plain_.scrollUp(topRow, bottomRow, attribute)) return;
    engage();
  }
  if (!graphics_) text_.scrollUp(topRow, bottomRow, attribute);
}

void TerminalPresenter::cursorMoved(CursorPosition where) {
  if (!engaged_) {
    if (plain_.cursorMoved(where)) {
      // Sent a line at a time, as a terminal's output usually is; the rest
      // of a line goes out at the take-over or the end.
      if (plain_.lineEnded()) writePlainText();
      return;
    }
    engage();
  }
  if (graphics_) return;
  text_.cursorMoved(where);
  flushText();
}

void TerminalPresenter::modeSet(std::uint8_t mode) {
  engage();
  flushText();
  if (mode == vgaGraphicsMode) {
    if (!graphics_) enterGraphics();
    return;
  }
  if (graphics_) leaveGraphics();
  text_.cleared();
  flushText();
}

// ---- the graphics screen ----

std::unique_ptr<GraphicsView> TerminalPresenter::makeTerminalView() const {
  switch (abilities_.picture) {
    case PictureProtocol::kitty:
      return makeKittyView(canvas_, abilities_.route == PictureRoute::tmuxCells
                                        ? KittyPlacement::byCells
                                        : KittyPlacement::atCursor);
    case PictureProtocol::sixel:
      return makeSixelView(canvas_);
    case PictureProtocol::iterm2:
      return makeIterm2View(canvas_);
    case PictureProtocol::symbols:
      break;
  }
  return makeSymbolView(canvas_, abilities_.text);
}

void TerminalPresenter::enterGraphics() {
  graphics_ = true;
  device_->enterRaw();
  if (options_.windowView && abilities_.picture == PictureProtocol::symbols) {
    std::string whyNot;
    std::unique_ptr<GraphicsView> window = options_.windowView(whyNot);
    if (window && window->open()) {
      view_ = std::move(window);
      windowShown_ = true;
    }
  }
  if (!view_) {
    measureCanvas();
    view_ = makeTerminalView();
    view_->open();
    alternateScreen_ = true;
    device_->write(enterGraphicsScreen);
    if (abilities_.focusReports) device_->write(focusReportsOn);
    settleTmux();
  }
  lastDrawn_ = Clock::now();
  prepareSignalBytes();
}

void TerminalPresenter::leaveGraphics() {
  if (view_) view_->close();
  view_.reset();
  if (alternateScreen_ && abilities_.focusReports) device_->write(focusReportsOff);
  if (alternateScreen_) device_->write(leaveGraphicsScreen);
  alternateScreen_ = false;
  windowShown_ = false;
  graphics_ = false;
  device_->leaveRaw();
  // The main screen comes back with the cursor where it was saved.
  text_.forgetCursor();
  prepareSignalBytes();
}

void TerminalPresenter::measureCanvas() {
  const TerminalSize size = device_->size();
  if (size.columns <= 0 || size.rows <= 0) return;
  canvas_.columns = clampGrid(size.columns, 1, canvas_.columns);
  canvas_.rows = clampGrid(size.rows, 2, canvas_.rows);
  canvas_.cell = cellPixelsOf(size, canvas_.cell);
}

void TerminalPresenter::settleTmux() {
  // A picture tmux keeps, or one its cells show, is part of the pane.
  if (abilities_.route != PictureRoute::tmuxPassthrough) return;
  device_->write(statusRequest);
  const auto deadline = Clock::now() + std::chrono::milliseconds(tmuxRedrawLimitMs);
  for (;;) {
    const auto found = std::find(events_.begin(), events_.end(), TerminalEvent::statusReport);
    if (found != events_.end()) {
      events_.erase(found);
      return;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    readInput(static_cast<int>(left));
  }
}

void TerminalPresenter::drawPicture() {
  if (!graphics_ || !view_ || video_ == nullptr) return;
  view_->draw(video_->vga());
  lastDrawn_ = Clock::now();
}

void TerminalPresenter::busy(std::uint8_t /*mode*/, const Vga& /*vga*/) {
  if (!engaged_) return;
  handleSignals();
  if (graphics_ && Clock::now() - lastDrawn_ >= refreshInterval) drawPicture();
}

void TerminalPresenter::keyAwaited(std::uint8_t /*mode*/, const Vga& /*vga*/) {
  engage();
  flushText();
  handleSignals();
  drawPicture();
}

void TerminalPresenter::handleSignals() {
  const bool resumed = signals_->takeResumed();
  const bool resized = signals_->takeResized();
  if (!resumed && !resized) return;
  if (resumed) text_.forgetCursor();
  // A stopped program is not told of the resizes made meanwhile: after a
  // continue the terminal is measured again, as after a resize.
  if (alternateScreen_) {
    measureCanvas();
    device_->write("\x1b[H\x1b[2J");
    settleTmux();
  }
  if (graphics_) drawPicture();
}

void TerminalPresenter::handleEvents() {
  while (!events_.empty()) {
    const TerminalEvent event = events_.front();
    events_.erase(events_.begin());
    if (!alternateScreen_ || !view_) continue;
    if (event == TerminalEvent::focusOut) {
      view_->hide();
    } else if (event == TerminalEvent::focusIn) {
      settleTmux();
      drawPicture();
    }
  }
}

void TerminalPresenter::prepareSignalBytes() {
  std::string restore;
  if (alternateScreen_) {
    if (abilities_.picture == PictureProtocol::kitty) {
      const std::string remove = kittyDeleteCommand(
          abilities_.route == PictureRoute::tmuxCells ? kittyCellPictureId : kittyPictureId);
      restore += canvas_.passthrough ? wrapForTmux(remove) : remove;
    }
    if (abilities_.focusReports) restore += focusReportsOff;
    restore += leaveGraphicsScreen;
  }
  restore += text_.restoreBytes();
  signals_->prepareRestore(restore);

  std::string resume = text_.resumeBytes();
  if (alternateScreen_) {
    resume += enterGraphicsScreen;
    if (abilities_.focusReports) resume += focusReportsOn;
  }
  signals_->prepareResume(resume, device_->isRaw() ? &device_->rawSettings() : nullptr);
}

// ---- the keyboard ----

void TerminalPresenter::takeTypedAhead() {
  if (typedAheadTaken_) return;
  typedAheadTaken_ = true;
  decoder_.feed(answers_.keys, heldKeys_);
}

void TerminalPresenter::readInput(int timeoutMs) {
  std::string bytes;
  const bool holding = replies_.pending() || decoder_.pending();
  const ReadOutcome outcome =
      device_->read(bytes, holding ? std::max(timeoutMs, keyPollMs) : timeoutMs);
  if (outcome == ReadOutcome::data) {
    // A reply that comes after the wait for the answers is no key.
    replies_.feed(bytes);
    for (const TerminalEvent event : replies_.takeEvents()) events_.push_back(event);
    decoder_.feed(replies_.takeKeys(), heldKeys_);
  } else if (outcome == ReadOutcome::timeout && holding) {
    flushInput();
  } else if (outcome == ReadOutcome::closed && !windowShown_) {
    // The terminal has gone: no key will ever come from it.
    flushInput();
    if (heldKeys_.empty()) heldKeys_.push_back(0);
  }
}

void TerminalPresenter::flushInput() {
  replies_.flush();
  decoder_.feed(replies_.takeKeys(), heldKeys_);
  decoder_.flush(heldKeys_);
}

void TerminalPresenter::deliverKeys(Keyboard& keyboard) {
  for (const std::uint8_t key : heldKeys_) keyboard.push(key);
  heldKeys_.clear();
}

void TerminalPresenter::pollKeys(Keyboard& keyboard) {
  engage();
  takeTypedAhead();
  const bool wasRaw = device_->isRaw();
  device_->enterRaw();
  readInput(0);
  if (!wasRaw) device_->leaveRaw();
  handleEvents();
  deliverKeys(keyboard);
}

void TerminalPresenter::waitForKeys(Keyboard& keyboard) { waitForKeysUntil(keyboard, {}); }

void TerminalPresenter::waitForKeysFor(Keyboard& keyboard, std::chrono::milliseconds limit) {
  waitForKeysUntil(keyboard, Clock::now() + limit);
}

void TerminalPresenter::waitForKeysUntil(Keyboard& keyboard,
                                         std::optional<Clock::time_point> deadline) {
  engage();
  takeTypedAhead();
  const bool wasRaw = device_->isRaw();
  device_->enterRaw();
  prepareSignalBytes();
  while (heldKeys_.empty()) {
    handleSignals();
    handleEvents();
    int waitMs = -1;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) break;
      waitMs = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
    }
    if (windowShown_ && view_) {
      const int slice = waitMs < 0 ? keyPollMs : std::min(waitMs, keyPollMs);
      readInput(slice);
      deliverKeys(keyboard);
      view_->pumpEvents(keyboard, slice);
      if (keyboard.keyWaiting()) break;
    } else {
      readInput(waitMs);
    }
  }
  deliverKeys(keyboard);
  if (!wasRaw && !graphics_) {
    device_->leaveRaw();
    prepareSignalBytes();
  }
}

}  // namespace pairplot
