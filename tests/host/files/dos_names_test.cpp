// The DOS name resolver over folders held in memory, so that every host's
// build runs it, and a host's failures (a link loop, a folder it may not
// search) are rows like any other.
#include "host/files/dos_names.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"

namespace pairplot {
namespace {

// Folders by path, as the resolver forms them ("/", ".", "./a" is "a").
// Each entry is a file, a folder, or a name whose look fails with an errno
// value; every folder holds itself as "."; a folder lists its names in
// reverse byte order, so that no choice can rest on the order of a listing.
class Folders final : public FolderLookUp {
 public:
  struct Entry {
    bool directory = false;
    int error = 0;
  };

  Folders() {
    entries_["."]["."] = {true, 0};
    entries_["/"]["."] = {true, 0};
  }

  void file(const std::string& folder, const std::string& name) { entries_[folder][name] = {}; }
  void folder(const std::string& folder, const std::string& name) {
    entries_[folder][name] = {true, 0};
    entries_[joined(folder, name)]["."] = {true, 0};
  }
  void failing(const std::string& folder, const std::string& name, int error) {
    entries_[folder][name] = {false, error};
  }

  FolderEntry entry(const std::string& folder, std::string_view name) const override {
    looks.push_back(joinedHostPath(folder, name));
    const auto found = entries_.find(folder);
    if (found == entries_.end()) return {ENOENT, false};
    const auto entry = found->second.find(std::string(name));
    if (entry == found->second.end()) return {ENOENT, false};
    return {entry->second.error, entry->second.error == 0 && entry->second.directory};
  }

  void forEachName(const std::string& folder,
                   const std::function<void(std::string_view)>& visit) const override {
    const auto found = entries_.find(folder);
    if (found == entries_.end()) return;
    for (auto name = found->second.rbegin(); name != found->second.rend(); ++name) {
      visit(name->first);
    }
  }

  mutable std::vector<std::string> looks;

 private:
  static std::string joined(const std::string& folder, const std::string& name) {
    return folder == "." ? name : joinedHostPath(folder, name);
  }

  std::map<std::string, std::map<std::string, Entry>> entries_;
};

Folders sampleFolders() {
  Folders folders;
  folders.folder(".", "Runs");
  folders.folder("Runs", "may");
  folders.file("Runs/may", "Run1.dat");
  folders.file(".", "data.dat");
  folders.file(".", "DATA.DAT");
  folders.file(".", "Data.dat");
  folders.file(".", "dAta.dat");
  folders.file(".", "Mixed.Dat");
  folders.file(".", "blank.dat ");
  folders.file(".", "other.dat");
  folders.folder(".", "dir");
  folders.file("dir", "x.dat");
  folders.folder("/", "tmp");
  folders.file("/tmp", "Abs.dat");
  folders.failing(".", "loop", ELOOP);
  folders.failing(".", "Dangling", ENOENT);
  folders.failing(".", "secret", EACCES);
  return folders;
}

struct Row {
  const char* what;
  std::string dosName;
  std::string typedName;
  std::string path;  // what it resolves to, when it does
  std::uint16_t error = 0;
  int hostError = 0;
};

TEST(DosNames, ResolveEachComponentAsADosUserExpects) {
  const std::vector<Row> rows{
      {"every component without regard to case", "RUNS/MAY/RUN1.DAT", "", "Runs/may/Run1.dat"},
      {"either separator, runs of them as one", "runs\\May//RUN1.dat", "", "Runs/may/Run1.dat"},
      {"\".\" is the folder itself", ".\\MIXED.DAT", "", "Mixed.Dat"},
      {"from the root", "\\TMP\\ABS.DAT", "", "/tmp/Abs.dat"},
      {"a name ending in a separator names a folder", "DIR\\", "", "dir"},
      {"the name ends at its zero", std::string("OTHER.DAT\0X/Y", 13), "", "other.dat"},
      {"an exact match wins over the names in other cases", "DATA.DAT", "", "DATA.DAT"},
      {"so does the lower-case one", "data.dat", "", "data.dat"},
      {"of several, the lowest in byte order", "DaTa.DaT", "", "DATA.DAT"},
      {"the spelling typed wins", "DATA.DAT", "Data.dat", "Data.dat"},
      {"per component", "RUNS/MAY/RUN1.DAT", "runs/May/Run1.dat", "Runs/may/Run1.dat"},
      {"a typed name that is not this one counts for nothing", "DATA.DAT", "other", "DATA.DAT"},
      {"a typed spelling that names nothing leaves the rule", "DATA.DAT", "DATa.dat", "DATA.DAT"},
      {"trailing blanks the file has not", "OTHER.DAT  ", "", "other.dat"},
      {"trailing blanks the file has", "BLANK.DAT ", "", "blank.dat "},
      {"trailing blanks of a folder", "DIR  \\X.DAT", "", "dir/x.dat"},
  };
  const Folders folders = sampleFolders();
  for (const Row& row : rows) {
    const HostPath found = resolveDosName(row.dosName, row.typedName, folders);
    EXPECT_EQ(found.error, 0) << row.what;
    EXPECT_EQ(found.path, row.path) << row.what;
  }
}

TEST(DosNames, GiveTheDosErrorOfTheComponentThatFails) {
  using namespace dos_error;
  const std::vector<Row> rows{
      {"nothing of the name", "MISSING.DAT", "", "", fileNotFound, ENOENT},
      {"a folder on the way", "NODIR/X.DAT", "", "", pathNotFound, ENOENT},
      {"a file on the way", "OTHER.DAT\\X", "", "", pathNotFound, ENOTDIR},
      {"a file named as a folder", "OTHER.DAT/", "", "", pathNotFound, ENOTDIR},
      {"a file missing in a folder found", "DIR/NONE.DAT", "", "", fileNotFound, ENOENT},
      {"the empty name", "", "", "", fileNotFound, 0},
      {"nothing before the zero", std::string("\0OTHER.DAT", 10), "", "", fileNotFound, 0},
      {"blanks alone are a name", "  ", "", "", fileNotFound, ENOENT},
      {"a leading blank is part of the name", " OTHER.DAT", "", "", fileNotFound, ENOENT},
      {"a loop of links", "loop", "", "", pathNotFound, ELOOP},
      {"a name the host may not look at", "secret/X.DAT", "", "", accessDenied, EACCES},
      {"a link to nothing, found by its case, on the way", "DANGLING/X", "", "", pathNotFound,
       ENOENT},
  };
  const Folders folders = sampleFolders();
  for (const Row& row : rows) {
    const HostPath found = resolveDosName(row.dosName, row.typedName, folders);
    EXPECT_EQ(found.error, row.error) << row.what;
    EXPECT_EQ(found.hostError, row.hostError) << row.what;
    EXPECT_EQ(found.path, "") << row.what;
  }
}

// A folder is listed only when no name matches exactly (a large one costs
// a read of every entry), and a component found by its own look is not
// looked at again.
TEST(DosNames, LookAtEachEntryOnce) {
  const Folders folders = sampleFolders();
  EXPECT_EQ(resolveDosName("dir/x.dat", "", folders).path, "dir/x.dat");
  EXPECT_EQ(folders.looks, (std::vector<std::string>{"./dir", "dir/x.dat"}));
}

TEST(DosNames, MapEveryOpenErrno) {
  const std::vector<std::pair<int, std::uint16_t>> rows{
      {ENOENT, dos_error::fileNotFound},       {ENOTDIR, dos_error::pathNotFound},
      {ENAMETOOLONG, dos_error::pathNotFound}, {ELOOP, dos_error::pathNotFound},
      {EACCES, dos_error::accessDenied},       {EPERM, dos_error::accessDenied},
      {EISDIR, dos_error::accessDenied},       {EMFILE, dos_error::tooManyOpenFiles},
      {ENFILE, dos_error::tooManyOpenFiles},   {ENOMEM, dos_error::insufficientMemory},
  };
  for (const auto& [error, code] : rows) EXPECT_EQ(dosErrorForOpen(error), code) << error;
}

}  // namespace
}  // namespace pairplot
