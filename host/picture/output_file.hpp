#pragma once
// Writes one of the files the user asked for (the snapshot, the screen file)
// at the path given, as a careful tool does:
// - a regular file, or a path where nothing is yet, is written whole or not
//   at all: the bytes go to a temporary file of a short name in the same
//   folder, renamed over the path once complete, so an interrupted run never
//   leaves a truncated file, and a file already there keeps its mode;
// - a symbolic link is followed, and its target written that way (where it
//   points to nothing, the file it names is made);
// - a device, FIFO or socket (/dev/stdout, a pipe, /dev/null), or any file
//   reached through /dev/stdout or /dev/fd/N, is written in place, never
//   replaced.
// Every write and the close are checked.
#include <cstdint>
#include <span>
#include <string>

namespace pairplot {

// Returns an empty string on success, else the system's reason for the
// failure (as strerror gives it).
std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace pairplot
