#pragma once
// A watch on the file at one host path: it tells when the file there may
// have changed since it last said so: its bytes written, it cut short,
// another file put in its place (renamed over it, made anew) or it removed.
// Each host's room gives watchFile with the host's own notices (inotify on
// Linux, the directory's change notification on Windows); where those
// cannot watch the path, the file is looked at a few times a second
// (watchFileByLooking).
#include <chrono>
#include <memory>
#include <string>

namespace pairplot {

class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // Waits at most `limit` for a change; true when there has been one since
  // the last call that said so, or since the watch began.
  virtual bool changed(std::chrono::milliseconds limit) = 0;
};

// The host's own watch on `path`, or, where it has none for it, a watch by
// looking.
std::unique_ptr<FileWatch> watchFile(const std::string& path);

// A watch that looks at the path's size, time of writing and identity
// (nativeStampOf) every `interval` while it waits.
std::unique_ptr<FileWatch> watchFileByLooking(
    const std::string& path, std::chrono::milliseconds interval = std::chrono::milliseconds(100));

}  // namespace pairplot
