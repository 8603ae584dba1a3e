// What every host's handlers send, prepared by the program beforehand into
// one of two buffers while a handler may read the other.
#include "host/terminal/terminal_signals.hpp"

#include <algorithm>
#include <cstring>

namespace pairplot {

void TerminalSignals::fill(PreparedPair& pair, std::string_view bytes,
                           const TerminalSettings* input) {
  const std::unique_lock hold = holdHandlersOff();
  const int next = 1 - pair.published.load();
  Prepared& slot = pair.slots[static_cast<std::size_t>(next)];
  slot.length = std::min(bytes.size(), slot.bytes.size());
  if (slot.length > 0) std::memcpy(slot.bytes.data(), bytes.data(), slot.length);
  slot.setsInput = input != nullptr;
  if (input != nullptr) slot.input = *input;
  pair.published = next;
}

void TerminalSignals::prepareRestore(std::string_view bytes) { fill(restore_, bytes, nullptr); }

void TerminalSignals::prepareResume(std::string_view bytes, const TerminalSettings* settings) {
  fill(resume_, bytes, settings);
}

}  // namespace pairplot
