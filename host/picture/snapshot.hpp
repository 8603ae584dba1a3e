#pragma once
// Writes the 640 x 480 picture as a PNG (a palette image in the standard 16
// colours) at the moment the program waits for its key in the graphics mode.
// A failure is kept for the end of the run, when the terminal is the user's
// again, rather than written over the graph.
#include <string>
#include <utility>

#include "platform/display_observer.hpp"

namespace pairplot {

class SnapshotWriter : public DisplayObserver {
 public:
  explicit SnapshotWriter(std::string path);
  void keyAwaited(std::uint8_t mode, const Vga& vga) override;

  // The system's reason the last write failed; empty when none did.
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  std::string failure_;
};

}  // namespace pairplot
