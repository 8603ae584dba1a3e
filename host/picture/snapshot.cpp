#include "host/picture/snapshot.hpp"

#include <cstdio>

#include "host/picture/atomic_file.hpp"
#include "host/picture/png_writer.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

void SnapshotWriter::keyAwaited(std::uint8_t mode, const Vga& vga) {
  if (mode != vgaGraphicsMode) return;
  const std::string failure = writeFileAtomically(path_, encodePng(vga));
  if (!failure.empty()) {
    std::fprintf(stderr, "pairplot: cannot write %s: %s\n", path_.c_str(), failure.c_str());
  }
}

}  // namespace pairplot
