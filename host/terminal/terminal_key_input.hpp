#pragma once
// The terminal as a second source of keys beside a window: raw while the
// graph is shown, its keys decoded as the terminal presenter decodes them,
// its settings given back on every way out (a signal included), and what was
// typed and not read thrown away at the end.
#include <memory>
#include <optional>
#include <string>

#include "host/side_keys.hpp"
#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "host/terminal/terminal_signals.hpp"

namespace pairplot {

class TerminalKeyInput : public SideKeys {
 public:
  // On the controlling terminal; null with a reason when there is none.
  static std::unique_ptr<TerminalKeyInput> open(std::string& whyNot);
  explicit TerminalKeyInput(std::unique_ptr<TerminalDevice> device);
  ~TerminalKeyInput() override { end(); }

  void begin() override;
  void read(Keyboard& keyboard, int timeoutMs) override;
  void end() override;

 private:
  std::unique_ptr<TerminalDevice> device_;
  std::optional<TerminalSignals> signals_;  // while raw
  KeyDecoder decoder_;
};

}  // namespace pairplot
