/*
 * Encodes the adapter's picture when a key is awaited in graphics mode; a later wait writes the
 * same path again.
 */
#include "host/picture/snapshot.hpp"

#include "host/picture/output_file.hpp"
#include "host/picture/png_writer.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

void SnapshotWriter::keyAwaited(std::uint8_t mode, const Vga& vga) {
  if (mode != vgaGraphicsMode) return;
  failure_ = writeOutputFile(path_, encodePng(vga));
}

}  // namespace pairplot
