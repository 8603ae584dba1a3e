#pragma once
// A private temporary file that holds everything read from a pipe, so that
// bytes which can be read only once can be read again.
#include <functional>
#include <string>

namespace pairplot {

// Reads `from` to its end into a new temporary file in `directory` and
// returns the file's descriptor (read-write, close-on-exec). The file has no
// name: it is made with O_TMPFILE, or, where the file system cannot, made
// and removed at once, so nothing is left behind however the process ends.
// The copy goes through one block of memory, whatever the pipe's size.
// On failure -1, and `failure` says why in words for the user.
// `onBlock` is called after every block read.
int spoolToTemporaryFile(int from, const std::string& directory, std::string& failure,
                         const std::function<void()>& onBlock = {});

}  // namespace pairplot
