#pragma once
// The display of a page in a browser. The page's script cannot block, and
// the program waits for its key in one place only, with the graph on the
// screen, and does the same whatever the key: so the wait is answered at
// once, the picture it waited with is kept, and the page shows that picture
// until the person presses a key or clicks, before it shows the screen the
// run ended with. Keys pressed while the file is read are the page's own
// (they work its buttons) and are not kept for the program.
#include <cstdint>
#include <optional>

#include "host/presenter.hpp"
#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

class PageDisplay : public Presenter {
 public:
  DisplayStart displayStart() override { return DisplayStart{}; }
  KeySource& keys() override { return keys_; }
  void attach(VideoBios& video) override { video.addObserver(watch_); }
  void finish(VideoBios& /*video*/) override {}

  // The graph as it was while the program waited for its key; none when
  // the run never showed one.
  const std::optional<Vga>& waitingPicture() const { return watch_.picture; }

 private:
  // The key that answers the wait: Enter, as the program never looks at it.
  static constexpr std::uint8_t answeringKey = 13;

  struct AnsweringKeys : KeySource {
    void pollKeys(Keyboard& /*keyboard*/) override {}
    void waitForKeys(Keyboard& keyboard) override { keyboard.push(answeringKey); }
  };
  struct PictureWatch : DisplayObserver {
    void keyAwaited(std::uint8_t mode, const Vga& vga) override {
      if (mode == vgaGraphicsMode) picture = vga;
    }
    std::optional<Vga> picture;
  };

  AnsweringKeys keys_;
  PictureWatch watch_;
};

}  // namespace pairplot
