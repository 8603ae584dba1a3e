#pragma once
// A private temporary file that holds everything read from a pipe, so that
// bytes which can be read only once can be read again.
//
// A pipe may never end (`yes | pairplot -`), or be far larger than meant,
// and the spool's folder is often a file system every user shares (/tmp):
// a spool stops before the file system has less than its margin free
// (spoolMargin), and before it holds more than the limit set, if one is.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/files/native_file.hpp"

namespace pairplot {

// The most a spool may hold, as the user set it.
struct SpoolLimit {
  std::uint64_t bytes = 0;
  // The setting as written ("PAIRPLOT_SPOOL_LIMIT=100M"), for the line that
  // says it was reached.
  std::string setting;
};

// The space a spool leaves free on a file system of `total` bytes: 5 % of
// it, but never more than 1 GiB (a large disk has room to spare beyond
// that). 0 for a file system that tells no size.
std::uint64_t spoolMargin(std::uint64_t total);

// A number of bytes as a line shows it: "512 bytes", "409.6 KiB",
// "1 GiB".
std::string shownSize(std::uint64_t bytes);

// Reads `from` to its end into a new spool (createNativeSpool) in `folder`
// and returns it, open to read. The copy goes through one block of memory,
// whatever the pipe's size, and stops at the margin or the limit. On
// failure no file, and `failure` says why in words for the user, and how
// else to hand the data over. `onBlock` is called after every block kept.
NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder,
                                const std::optional<SpoolLimit>& limit, std::string& failure,
                                const std::function<void()>& onBlock = {});

}  // namespace pairplot
