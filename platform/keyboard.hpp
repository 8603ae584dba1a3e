#pragma once
// The keyboard's type-ahead store and the BIOS services that test for a key
// and take one. Keys reach the store from a KeySource, the host's keyboard.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

namespace pairplot {

class Keyboard;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Pushes whatever keys have arrived into the store, without waiting.
  virtual void pollKeys(Keyboard& keyboard) = 0;
  // Blocks until at least one key has been pushed into the store.
  virtual void waitForKeys(Keyboard& keyboard) = 0;
  // Waits at most `limit` for keys and pushes those that arrive into the
  // store. A source that cannot wait for a while only looks.
  virtual void waitForKeysFor(Keyboard& keyboard, std::chrono::milliseconds /*limit*/) {
    pollKeys(keyboard);
  }
  // Whether a key is always there at once, as when nobody types them: a
  // wait for one never waits.
  virtual bool keysAlwaysWaiting() const { return false; }
};

class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(&source) {}

  // Character code of a key (0 for keys without one), in the order pressed.
  void push(std::uint8_t code) { store_.push_back(code); }

  // Called each time the program asks for a key, before it waits: the moment
  // the display is complete and shown to the user.
  void onKeyAwaited(std::function<void()> hook) { onKeyAwaited_ = std::move(hook); }

  // Whether a key is in the store now, without asking the host.
  bool keyStored() const { return !store_.empty(); }

  bool keyWaiting() {
    if (store_.empty()) source_->pollKeys(*this);
    return !store_.empty();
  }

  // Takes the oldest key, waiting for one if the store is empty. The wait
  // blocks in the host instead of asking the BIOS over and over.
  std::uint8_t takeKey() {
    if (onKeyAwaited_) onKeyAwaited_();
    while (store_.empty()) source_->waitForKeys(*this);
    const std::uint8_t code = store_.front();
    store_.pop_front();
    return code;
  }

 private:
  KeySource* source_;
  std::function<void()> onKeyAwaited_;
  std::deque<std::uint8_t> store_;
};

}  // namespace pairplot
