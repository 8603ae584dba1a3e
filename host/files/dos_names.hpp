#pragma once
// DOS names found in a file system whose names are case-sensitive, the way
// a DOS user expects: "/" and "\" both separate components (runs of them
// count as one), the name ends at its terminating zero, and each component
// matches a host name without regard to ASCII case. Of the names that
// match, the one spelled as the user typed it wins, then the one spelled as
// DOS formed it, then the lowest in byte order, so that the choice never
// depends on a folder's order. A component with trailing blanks that no
// name has finds the name without them.
//
// The resolver only asks a host's folders what they hold, through
// FolderLookUp, which a room whose names are case-sensitive answers, and
// the page's folder of one file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pairplot {

// The host path a DOS name resolves to, or the DOS error code that says why
// it resolves to none.
struct HostPath {
  std::string path;
  std::uint16_t error = 0;
  int hostError = 0;  // the errno value behind error, when there was one
};

// The DOS error code for an errno value of a host open.
std::uint16_t dosErrorForOpen(int hostError);

// The name DOS opens: the name up to its terminating zero.
std::string_view dosNameUpToZero(std::string_view name);

// The components of a name between its separators.
std::vector<std::string_view> dosNameComponents(std::string_view name);

// What a folder says of one of its entries: 0 and whether it is a folder
// itself, or the errno value of the look (ENOENT when there is no entry).
struct FolderEntry {
  int error = 0;
  bool directory = false;
};

// The look-ups of a host's folders. A folder is a host path as the
// resolver forms it: "/" or "." followed by components joined with "/".
class FolderLookUp {
 public:
  virtual ~FolderLookUp() = default;
  // The entry `name` of `folder`, symbolic links followed.
  virtual FolderEntry entry(const std::string& folder, std::string_view name) const = 0;
  // Calls `visit` with the name of every entry of `folder`, in any order;
  // never, when the folder cannot be listed.
  virtual void forEachName(const std::string& folder,
                           const std::function<void(std::string_view)>& visit) const = 0;
};

// `folder` and `name` joined as the resolver joins them.
std::string joinedHostPath(const std::string& folder, std::string_view name);

// The host path of `dosName` in the folders `folders` shows. `typedName` is
// the name as the user typed it: where it spells a component in another
// letter case than the DOS name, a host name spelled exactly so wins over
// the others that match. A relative name starts in the working folder, ".",
// which the path leaves out.
HostPath resolveDosName(std::string_view dosName, std::string_view typedName,
                        const FolderLookUp& folders);

}  // namespace pairplot
