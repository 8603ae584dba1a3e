// What every host's signal handlers send, prepared by the program beforehand
// into one of two buffers while the handler may read the other.
#include "host/terminal/terminal_signals.hpp"

#include <algorithm>
#include <cstring>

namespace pairplot {

void TerminalSignals::fill(std::array<Prepared, 2>& slots, std::atomic<int>& current,
                           std::string_view bytes) {
  const int next = 1 - current.load();
  Prepared& slot = slots[static_cast<std::size_t>(next)];
  slot.length = std::min(bytes.size(), slot.bytes.size());
  if (slot.length > 0) std::memcpy(slot.bytes.data(), bytes.data(), slot.length);
  current = next;
}

void TerminalSignals::prepareRestore(std::string_view bytes) {
  fill(restore_, restoreSlot_, bytes);
}

void TerminalSignals::prepareResume(std::string_view bytes, const TerminalSettings* settings) {
  fill(resume_, resumeSlot_, bytes);
  if (settings != nullptr) resumeSettings_[1] = *settings;
  resumeRaw_ = settings != nullptr;
}

}  // namespace pairplot
