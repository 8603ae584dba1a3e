// DOS names on a POSIX host, whose names are case-sensitive: the DOS name
// resolver over the host's folders, as stat and readdir show them.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

#include "host/files/host_files.hpp"

namespace pairplot {

namespace {

class PosixFolders final : public FolderLookUp {
 public:
  FolderEntry entry(const std::string& folder, std::string_view name) const override {
    struct stat info {};
    if (::stat(joinedHostPath(folder, name).c_str(), &info) != 0) return {errno, false};
    return {0, S_ISDIR(info.st_mode)};
  }

  void forEachName(const std::string& folder,
                   const std::function<void(std::string_view)>& visit) const override {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) visit(entry->d_name);
    ::closedir(listing);
  }
};

}  // namespace

HostPath resolveHostPath(std::string_view dosName, std::string_view typedName) {
  return resolveDosName(dosName, typedName, PosixFolders{});
}

}  // namespace pairplot
