// The watch of a host that cannot be told of changes: the file's stamp is
// looked at over and over while the watch waits.
#include <algorithm>
#include <thread>

#include "host/files/file_watch.hpp"
#include "host/files/native_file.hpp"

namespace pairplot {

namespace {

class LookingWatch : public FileWatch {
 public:
  LookingWatch(std::string path, std::chrono::milliseconds interval)
      : path_(std::move(path)), interval_(interval), seen_(nativeStampOf(path_)) {}

  bool changed(std::chrono::milliseconds limit) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (;;) {
      const NativeStamp now = nativeStampOf(path_);
      if (!(now == seen_)) {
        seen_ = now;
        return true;
      }
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      std::this_thread::sleep_for(std::min<Clock::duration>(left, interval_));
    }
  }

 private:
  std::string path_;
  std::chrono::milliseconds interval_;
  NativeStamp seen_;
};

}  // namespace

std::unique_ptr<FileWatch> watchFileByLooking(const std::string& path,
                                              std::chrono::milliseconds interval) {
  return std::make_unique<LookingWatch>(path, interval);
}

}  // namespace pairplot
