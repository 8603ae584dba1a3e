#pragma once
// Writes the 640 x 480 picture as a PNG (a palette image in the standard 16
// colours) at the moment the program waits for its key in the graphics mode.
#include <string>

#include "platform/display_observer.hpp"

namespace pairplot {

class SnapshotWriter : public DisplayObserver {
 public:
  explicit SnapshotWriter(std::string path) : path_(std::move(path)) {}
  void keyAwaited(std::uint8_t mode, const Vga& vga) override;

 private:
  std::string path_;
};

}  // namespace pairplot
