// The graphics screen as a sixel image at the top-left of the terminal. The
// image comes from encodeSixel: libsixel's encoder on Linux
// (sixel_libsixel.cpp), the program's own where there is no libsixel.
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

class SixelView : public GraphicsView {
 public:
  explicit SixelView(const TerminalCanvas& canvas) : canvas_(&canvas) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const std::string image = encodeSixel(fittedPicture(vga, canvas_->pictureSize()));
    if (image.empty()) return;
    canvas_->sendText("\x1b[H");
    canvas_->sendPicture(image);
  }
  void close() override {}
  void pumpEvents(Keyboard& /*keyboard*/, int /*timeoutMs*/) override {}

 private:
  const TerminalCanvas* canvas_;
};

}  // namespace

std::unique_ptr<GraphicsView> makeSixelView(const TerminalCanvas& canvas) {
  return std::make_unique<SixelView>(canvas);
}

}  // namespace pairplot
