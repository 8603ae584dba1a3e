// The graphics screen as a sixel image at the top-left of the terminal, from
// the program's own encoder (sixel_encoder.hpp) on every host.
#include "host/terminal/sixel_encoder.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

class SixelView : public GraphicsView {
 public:
  explicit SixelView(const TerminalCanvas& canvas) : canvas_(&canvas) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const std::string image = sixelImage(fittedPicture(vga, canvas_->pictureSize()));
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
