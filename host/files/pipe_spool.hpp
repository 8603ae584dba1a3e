#pragma once
// A private temporary file that holds everything read from a pipe, so that
// bytes which can be read only once can be read again.
#include <functional>
#include <string>

#include "host/files/native_file.hpp"

namespace pairplot {

// Reads `from` to its end into a new spool (createNativeSpool) in `folder`
// and returns it, open to read. The copy goes through one block of memory,
// whatever the pipe's size. On failure no file, and `failure` says why in
// words for the user. `onBlock` is called after every block kept.
NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder, std::string& failure,
                                const std::function<void()>& onBlock = {});

}  // namespace pairplot
