/*
 * Sends the bytes either straight into a place already open or through a new file that replaces
 * the path, with one write-and-close step serving both, and hands back the first failure as text.
 */
#include "host/picture/output_file.hpp"

#include <cstring>
#include <utility>

#include "host/picture/output_place.hpp"

namespace pairplot {

namespace {

std::string reasonOf(int error) { return std::strerror(error); }

// Writes and closes; the first failure's reason, or empty.
std::string writeAndClose(NativeFile file, std::span<const std::uint8_t> bytes) {
  const int writeError = writeNativeWhole(file.handle(), bytes);
  // Closed before either result is looked at, since some write failures show only here; the
  // write's own reason wins when both fail.
  const int closeError = file.close();
  if (writeError != 0) return reasonOf(writeError);
  return closeError != 0 ? reasonOf(closeError) : std::string();
}

}  // namespace

std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  OutputPlace place = findOutputPlace(path);
  if (place.error != 0) return reasonOf(place.error);
  const auto fill = [bytes](NativeFile file) { return writeAndClose(std::move(file), bytes); };
  if (place.inPlace.isOpen()) return fill(std::move(place.inPlace));
  return replaceOutputFile(place, fill);
}

}  // namespace pairplot
