#include "host/picture/snapshot.hpp"

#include <cerrno>
#include <cstring>
#include <new>

#include "host/picture/output_file.hpp"
#include "host/picture/png_writer.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

// Room for a reason kept when memory has run out: the system's words for
// that fit without asking for more.
SnapshotWriter::SnapshotWriter(std::string path) : path_(std::move(path)) { failure_.reserve(64); }

// A picture that cannot be encoded is an output that cannot be made: the
// file at the path stays as it was.
void SnapshotWriter::keyAwaited(std::uint8_t mode, const Vga& vga) {
  if (mode != vgaGraphicsMode) return;
  try {
    const EncodedPng png = encodePng(vga);
    failure_ = png.made() ? writeOutputFile(path_, png.bytes) : png.failure;
  } catch (const std::bad_alloc&) {
    failure_ = std::strerror(ENOMEM);
  }
}

}  // namespace pairplot
