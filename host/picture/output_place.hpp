#pragma once
// Where the bytes of an output file go, as each host's room finds it: the
// primitives under writeOutputFile (output_file.hpp).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/files/native_file.hpp"

namespace pairplot {

struct OutputPlace {
  // Why nothing can be written at the path (an errno value), or 0.
  int error = 0;
  // Open for writing when the path is written in place: a device, a FIFO, a
  // socket, a stream the process has open.
  NativeFile inPlace;
  // Otherwise the file to make whole or replace, symbolic links followed,
  // and the permissions it keeps where the host has them and the file is
  // there already.
  std::string path;
  std::optional<std::uint32_t> permissions;
};

// Looks at what `path` is, and opens it for writing if it is written in place.
OutputPlace findOutputPlace(const std::string& path);

// Makes a new file beside `place.path`, whose name no ending of the process
// leaves behind, lets `fill` write and close it, and puts it in the path's
// place once whole; removes it otherwise. Empty, or the reason of the first
// failure (as strerror gives it).
std::string replaceOutputFile(const OutputPlace& place,
                              const std::function<std::string(NativeFile)>& fill);

}  // namespace pairplot
