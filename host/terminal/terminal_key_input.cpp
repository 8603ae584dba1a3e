#include "host/terminal/terminal_key_input.hpp"

#include <algorithm>
#include <vector>

namespace pairplot {

namespace {

// How long the rest of an escape sequence may take before a lone Escape
// counts as the Escape key.
constexpr int sequenceWaitMs = 50;

}  // namespace

std::unique_ptr<TerminalKeyInput> TerminalKeyInput::open(std::string& whyNot) {
  std::unique_ptr<TerminalDevice> device = TerminalDevice::openControlling(whyNot);
  if (!device) return nullptr;
  return std::make_unique<TerminalKeyInput>(std::move(device));
}

TerminalKeyInput::TerminalKeyInput(std::unique_ptr<TerminalDevice> device)
    : device_(std::move(device)) {}

void TerminalKeyInput::begin() {
  if (signals_) return;
  // A run started in the background (pairplot data &) leaves the terminal to
  // the shell's foreground: changing its settings or reading it would stop
  // the program (SIGTTOU, SIGTTIN). The window alone has the keys then.
  if (!device_->inForeground()) return;
  // The signals' handlers put the settings back before the process goes
  // (Ctrl-C typed here included) and raw mode again after fg.
  signals_.emplace(device_->handle(), device_->originalSettings());
  device_->enterRaw();
  signals_->prepareResume({}, device_->isRaw() ? &device_->rawSettings() : nullptr);
}

void TerminalKeyInput::read(Keyboard& keyboard, int timeoutMs) {
  if (!signals_) return;
  std::string bytes;
  std::vector<std::uint8_t> keys;
  const int wait = decoder_.pending() ? std::max(timeoutMs, sequenceWaitMs) : timeoutMs;
  const ReadOutcome outcome = device_->read(bytes, wait);
  if (outcome == ReadOutcome::data) {
    decoder_.feed(bytes, keys);
  } else if (outcome == ReadOutcome::timeout) {
    decoder_.flush(keys);
  }
  for (const std::uint8_t key : keys) keyboard.push(key);
}

void TerminalKeyInput::end() {
  if (!signals_) return;
  // Keys typed after the one that ended the wait would otherwise reach the
  // shell as the start of its next command line.
  device_->discardTyped();
  device_->leaveRaw();
  signals_.reset();
}

}  // namespace pairplot
