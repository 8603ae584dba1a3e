#include "host/picture/png_writer.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

class Iterm2View : public GraphicsView {
 public:
  explicit Iterm2View(const TerminalCanvas& canvas) : canvas_(&canvas) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const IndexedPicture picture = fittedPicture(vga, canvas_->pictureSize());
    const EncodedPng encoded = encodeIndexedPng(picture.indices, picture.width, picture.height);
    // A picture that cannot be made leaves the screen as it is.
    if (!encoded.made()) return;
    const std::vector<std::uint8_t>& png = encoded.bytes;
    // Width and height in pixels: shown 1:1, not stretched to the window.
    const std::string command =
        "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
        ";width=" + std::to_string(picture.width) + "px;height=" + std::to_string(picture.height) +
        "px;preserveAspectRatio=1;doNotMoveCursor=1:" + base64Encode(png) + "\a";
    canvas_->sendText("\x1b[H");
    canvas_->sendPicture(command);
  }
  void close() override {}
  void pumpEvents(Keyboard& /*keyboard*/, int /*timeoutMs*/) override {}

 private:
  const TerminalCanvas* canvas_;
};

}  // namespace

std::unique_ptr<GraphicsView> makeIterm2View(const TerminalCanvas& canvas) {
  return std::make_unique<Iterm2View>(canvas);
}

}  // namespace pairplot
