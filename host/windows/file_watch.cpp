// The watch on a file of the Windows host: the change notification of its
// folder (names made, removed or renamed, sizes and times of writing), and
// at each one, and whenever a wait ends, the file's stamp compared with the
// one seen before, since the folder's notice is about any of its files.
// Where no notification can be had, the file is looked at instead.
#include <windows.h>

#include <string>

#include "host/files/file_watch.hpp"
#include "host/files/native_file.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

constexpr DWORD noticesAsked =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

class FolderNoticeWatch : public FileWatch {
 public:
  FolderNoticeWatch(HANDLE notice, std::string path)
      : notice_(notice), path_(std::move(path)), seen_(nativeStampOf(path_)) {}
  ~FolderNoticeWatch() override { ::FindCloseChangeNotification(notice_); }
  FolderNoticeWatch(const FolderNoticeWatch&) = delete;
  FolderNoticeWatch& operator=(const FolderNoticeWatch&) = delete;

  bool changed(std::chrono::milliseconds limit) override {
    if (::WaitForSingleObject(notice_, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
      ::FindNextChangeNotification(notice_);
    }
    const NativeStamp now = nativeStampOf(path_);
    if (now == seen_) return false;
    seen_ = now;
    return true;
  }

 private:
  HANDLE notice_;
  std::string path_;
  NativeStamp seen_;
};

}  // namespace

std::unique_ptr<FileWatch> watchFile(const std::string& path) {
  const std::wstring folder = wideText(folderOf(path), consoleCodePage());
  const HANDLE notice = ::FindFirstChangeNotificationW(folder.c_str(), FALSE, noticesAsked);
  if (notice == INVALID_HANDLE_VALUE) return watchFileByLooking(path);
  return std::make_unique<FolderNoticeWatch>(notice, path);
}

}  // namespace pairplot
