#include "host/picture/png_writer.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

// The protocol's limit on the payload of one command.
constexpr std::size_t chunkBytes = 4096;

class KittyView : public GraphicsView {
 public:
  explicit KittyView(const TerminalCanvas& canvas) : canvas_(&canvas) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    const IndexedPicture picture = fittedPicture(vga, canvas_->pictureSize());
    const EncodedPng encoded = encodeIndexedPng(picture.indices, picture.width, picture.height);
    // A picture that cannot be made leaves the screen as it is.
    if (!encoded.made()) return;
    const std::vector<std::uint8_t>& png = encoded.bytes;
    canvas_->sendText("\x1b[H");
    for (const std::string& command : kittyCommands(base64Encode(png), kittyPictureId)) {
      canvas_->sendPicture(command);
    }
    shown_ = true;
  }
  void close() override { hide(); }
  // kitty keeps its pictures apart from the text, so one drawn through tmux
  // would stay over whatever tmux shows in the pane's place.
  void hide() override {
    if (shown_) canvas_->sendPicture(kittyDeleteCommand(kittyPictureId));
    shown_ = false;
  }
  void pumpEvents(Keyboard& /*keyboard*/, int /*timeoutMs*/) override {}

 private:
  const TerminalCanvas* canvas_;
  bool shown_ = false;
};

}  // namespace

std::string kittyDeleteCommand(unsigned imageId) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\";
}

std::vector<std::string> kittyCommands(std::string_view pngBase64, unsigned imageId) {
  // f=100: PNG; p=1: the one placement, replaced on every redraw; C=1: the
  // cursor stays; q=2: no replies.
  std::vector<std::string> commands;
  std::size_t offset = 0;
  do {
    const std::string_view chunk = pngBase64.substr(offset, chunkBytes);
    offset += chunk.size();
    const char* more = offset < pngBase64.size() ? "1" : "0";
    std::string command = "\x1b_G";
    if (commands.empty()) {
      command += "a=T,f=100,i=" + std::to_string(imageId) + ",p=1,C=1,q=2,";
    }
    command += std::string("m=") + more + ";";
    command += chunk;
    command += "\x1b\\";
    commands.push_back(std::move(command));
  } while (offset < pngBase64.size());
  return commands;
}

std::unique_ptr<GraphicsView> makeKittyView(const TerminalCanvas& canvas) {
  return std::make_unique<KittyView>(canvas);
}

}  // namespace pairplot
