#include <algorithm>

#include "host/picture/png_writer.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

namespace {

// The protocol's limit on the payload of one command.
constexpr std::size_t chunkBytes = 4096;

// The picture padded with black to whole cells, so that kitty, which fits a
// picture placed by cells to those cells, shows it pixel for pixel.
IndexedPicture paddedToCells(const IndexedPicture& picture, PixelSize cell) {
  IndexedPicture padded;
  padded.width = (picture.width + cell.width - 1) / cell.width * cell.width;
  padded.height = (picture.height + cell.height - 1) / cell.height * cell.height;
  padded.indices.assign(static_cast<std::size_t>(padded.width * padded.height), 0);
  for (int y = 0; y < picture.height; ++y) {
    const auto from = picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
    std::copy(from, from + picture.width,
              padded.indices.begin() + static_cast<std::ptrdiff_t>(y) * padded.width);
  }
  return padded;
}

class KittyView : public GraphicsView {
 public:
  KittyView(const TerminalCanvas& canvas, KittyPlacement placement)
      : canvas_(&canvas), placement_(placement) {}
  bool open() override { return true; }
  void draw(const Vga& vga) override {
    IndexedPicture picture = fittedPicture(vga, canvas_->pictureSize());
    if (placement_ == KittyPlacement::byCells) picture = paddedToCells(picture, canvas_->cell);
    const EncodedPng encoded = encodeIndexedPng(picture.indices, picture.width, picture.height);
    // A picture that cannot be made leaves the screen as it is.
    if (!encoded.made()) return;
    const std::vector<std::uint8_t>& png = encoded.bytes;
    if (placement_ == KittyPlacement::byCells) {
      drawByCells(base64Encode(png), picture.width / canvas_->cell.width,
                  picture.height / canvas_->cell.height);
      return;
    }
    canvas_->sendText("\x1b[H");
    for (const std::string& command : kittyCommands(base64Encode(png), kittyPictureId)) {
      canvas_->sendPicture(command);
    }
    shown_ = true;
  }
  void close() override {
    hide();
    // The cells went with the screen; the image they showed goes too.
    if (placement_ == KittyPlacement::byCells && uploaded_) {
      canvas_->sendPicture(kittyDeleteCommand(kittyCellPictureId));
    }
    uploaded_ = false;
  }
  // kitty keeps a picture placed at the cursor apart from the text, so one
  // drawn through tmux would stay over whatever tmux shows in the pane's
  // place. One placed by cells goes and comes back with them.
  void hide() override {
    if (shown_) canvas_->sendPicture(kittyDeleteCommand(kittyPictureId));
    shown_ = false;
  }
  void pumpEvents(Keyboard& /*keyboard*/, int /*timeoutMs*/) override {}

 private:
  void drawByCells(const std::string& pngBase64, int columns, int rows) {
    if (columns > kittyPlaceholderLimit() || rows > kittyPlaceholderLimit()) return;
    for (const std::string& command :
         kittyCellCommands(pngBase64, kittyCellPictureId, columns, rows)) {
      canvas_->sendPicture(command);
    }
    uploaded_ = true;
    canvas_->sendText(kittyPlaceholderCells(kittyCellPictureId, columns, rows));
  }

  const TerminalCanvas* canvas_;
  KittyPlacement placement_;
  bool shown_ = false;
  bool uploaded_ = false;
};

// The payload in chunks, the first one with the keys.
std::vector<std::string> chunkedCommands(std::string_view pngBase64, const std::string& keys) {
  std::vector<std::string> commands;
  std::size_t offset = 0;
  do {
    const std::string_view chunk = pngBase64.substr(offset, chunkBytes);
    offset += chunk.size();
    const char* more = offset < pngBase64.size() ? "1" : "0";
    std::string command = "\x1b_G";
    if (commands.empty()) command += keys;
    command += std::string("m=") + more + ";";
    command += chunk;
    command += "\x1b\\";
    commands.push_back(std::move(command));
  } while (offset < pngBase64.size());
  return commands;
}

}  // namespace

std::string kittyDeleteCommand(unsigned imageId) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(imageId) + ",q=2\x1b\\";
}

std::vector<std::string> kittyCommands(std::string_view pngBase64, unsigned imageId) {
  // f=100: PNG; p=1: the one placement, replaced on every redraw; C=1: the
  // cursor stays; q=2: no replies.
  return chunkedCommands(pngBase64, "a=T,f=100,i=" + std::to_string(imageId) + ",p=1,C=1,q=2,");
}

std::vector<std::string> kittyCellCommands(std::string_view pngBase64, unsigned imageId,
                                           int columns, int rows) {
  // U=1: a placement of columns x rows cells that only placeholder cells
  // show; sent again, the image replaces the one before, in the same cells.
  return chunkedCommands(pngBase64, "a=T,f=100,i=" + std::to_string(imageId) +
                                        ",U=1,c=" + std::to_string(columns) +
                                        ",r=" + std::to_string(rows) + ",q=2,");
}

std::unique_ptr<GraphicsView> makeKittyView(const TerminalCanvas& canvas,
                                            KittyPlacement placement) {
  return std::make_unique<KittyView>(canvas, placement);
}

}  // namespace pairplot
