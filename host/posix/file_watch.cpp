// The watch on a file of a Linux host: inotify, on the file's folder for
// what happens to its name (written, made, removed, renamed over) and on
// the file itself, through a link too, for its bytes; its stamp is looked
// at too, for the file systems that tell inotify nothing of other
// machines' writes. Where inotify cannot
// be had (no more instances, a file system that does not tell), the file
// is looked at instead.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/files/file_watch.hpp"
#include "host/files/native_file.hpp"

namespace pairplot {

namespace {

constexpr std::uint32_t folderEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t fileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

struct PathParts {
  std::string folder;
  std::string name;
};

PathParts partsOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

class InotifyWatch : public FileWatch {
 public:
  InotifyWatch(NativeFile notices, std::string path, int folderWatch)
      : notices_(std::move(notices)),
        path_(std::move(path)),
        name_(partsOf(path_).name),
        folderWatch_(folderWatch),
        seen_(nativeStampOf(path_)) {
    watchTheFile();
  }

  bool changed(std::chrono::milliseconds limit) override {
    pollfd ready{fd(), POLLIN, 0};
    bool change = ::poll(&ready, 1, static_cast<int>(limit.count())) > 0 && takeNotices();
    // A file system that tells inotify nothing of another machine's writes
    // still shows them in the file's stamp.
    const NativeStamp now = nativeStampOf(path_);
    if (!(now == seen_)) change = true;
    seen_ = now;
    // The file now at the path may be another one: its bytes are watched.
    if (change) watchTheFile();
    return change;
  }

 private:
  int fd() const { return static_cast<int>(notices_.handle()); }

  void watchTheFile() { fileWatch_ = ::inotify_add_watch(fd(), path_.c_str(), fileEvents); }

  // Reads every notice waiting; whether one was about the file.
  bool takeNotices() {
    bool aboutTheFile = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t got = ::read(fd(), buffer.data(), buffer.size());
      if (got <= 0) return aboutTheFile;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        aboutTheFile = aboutTheFile || isAboutTheFile(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  bool isAboutTheFile(const inotify_event& event) const {
    if (event.mask & IN_Q_OVERFLOW) return true;
    if (event.wd == fileWatch_) return (event.mask & fileEvents) != 0;
    if (event.wd != folderWatch_ || event.len == 0) return false;
    return name_ == event.name;
  }

  NativeFile notices_;
  std::string path_;
  std::string name_;
  int folderWatch_;
  int fileWatch_ = -1;
  NativeStamp seen_;
};

}  // namespace

std::unique_ptr<FileWatch> watchFile(const std::string& path) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return watchFileByLooking(path);
  NativeFile notices(fd);
  const int folderWatch =
      ::inotify_add_watch(fd, partsOf(path).folder.c_str(), folderEvents | IN_ONLYDIR);
  if (folderWatch < 0) return watchFileByLooking(path);
  return std::make_unique<InotifyWatch>(std::move(notices), path, folderWatch);
}

}  // namespace pairplot
