#pragma once
// The display that exists only in memory, for scripts and tests: text mode 3,
// 80 x 25, blank, the cursor at the top-left; a VGA is present; a key is
// always waiting.
#include "platform/keyboard.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

// The key the in-memory keyboard always has ready: Enter.
inline constexpr std::uint8_t alwaysWaitingKey = 13;

class NoneKeySource : public KeySource {
 public:
  void pollKeys(Keyboard& keyboard) override { keyboard.push(alwaysWaitingKey); }
  void waitForKeys(Keyboard& keyboard) override { keyboard.push(alwaysWaitingKey); }
};

inline DisplayStart noneDisplayStart() { return DisplayStart{}; }

}  // namespace pairplot
