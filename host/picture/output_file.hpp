#pragma once
// Writes one of the files the user asked for (the snapshot, the screen file)
// at the path given, as a careful tool does:
// - a regular file, or a path where nothing is yet, is written whole or not
//   at all: the bytes go to a temporary file in the same folder, which
//   replaces the path once complete, so an interrupted run never leaves a
//   truncated file, and a file already there keeps its permissions where the
//   host has them;
// - a symbolic link is followed, and its target written that way (where it
//   points to nothing, the file it names is made);
// - a device, FIFO or socket, or a stream the process has open reached by
//   the host's own name for it, is written in place, never replaced.
// Every write and the close are checked. What differs between hosts (what a
// path is, how a temporary file is made and put in place) is in each room's
// output_place.cpp.
#include <cstdint>
#include <span>
#include <string>

namespace pairplot {

// Returns an empty string on success, else the system's reason for the
// failure (as strerror gives it).
std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace pairplot
