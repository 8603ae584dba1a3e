#include "host/files/dos_names.hpp"

#include <cerrno>
#include <cstddef>

#include "platform/dos_files.hpp"

namespace pairplot {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// What one component of a name matched in a folder.
struct Match {
  std::string name;   // the host's spelling; empty when nothing matched
  int hostError = 0;  // why the exact look-up failed, when it did not just miss
  // What the look-up found, when it was a look-up of this very name (the
  // name found in a listing has not been looked at).
  bool looked = false;
  bool directory = false;
};

// The name as the user typed it wins; then the name as DOS formed it;
// otherwise the folder is searched for names that differ only in ASCII
// case, and of several the lowest in byte order is taken.
Match matchComponent(const FolderLookUp& folders, const std::string& folder,
                     std::string_view component, std::string_view typed) {
  if (!typed.empty() && typed != component) {
    if (const FolderEntry entry = folders.entry(folder, typed); entry.error == 0) {
      return {std::string(typed), 0, true, entry.directory};
    }
  }
  const FolderEntry exact = folders.entry(folder, component);
  if (exact.error == 0) return {std::string(component), 0, true, exact.directory};
  if (exact.error != ENOENT) return {"", exact.error};
  Match match;
  folders.forEachName(folder, [&match, component](std::string_view candidate) {
    if (!equalIgnoringAsciiCase(candidate, component)) return;
    if (match.name.empty() || candidate < match.name) match.name = std::string(candidate);
  });
  return match;
}

// A DOS user may type trailing blanks that the host name does not have.
Match matchComponentOrWithoutBlanks(const FolderLookUp& folders, const std::string& folder,
                                    std::string_view component, std::string_view typed) {
  Match match = matchComponent(folders, folder, component, typed);
  if (!match.name.empty() || match.hostError != 0 || component.back() != ' ') return match;
  const std::size_t kept = component.find_last_not_of(' ');
  if (kept == std::string_view::npos) return match;
  return matchComponent(folders, folder, component.substr(0, kept + 1), typed.substr(0, kept + 1));
}

std::uint16_t dosErrorForComponent(int hostError, bool lastComponent) {
  if (hostError == ENOENT) {
    return lastComponent ? dos_error::fileNotFound : dos_error::pathNotFound;
  }
  return dosErrorForOpen(hostError);
}

}  // namespace

std::uint16_t dosErrorForOpen(int hostError) {
  switch (hostError) {
    case ENOENT:
      return dos_error::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::tooManyOpenFiles;
    case ENOMEM:
      return dos_error::insufficientMemory;
    case EACCES:
    case EPERM:
    case EISDIR:
    default:
      return dos_error::accessDenied;
  }
}

std::string_view dosNameUpToZero(std::string_view name) {
  // DOS takes the name up to its terminating zero.
  if (const std::size_t zero = name.find('\0'); zero != std::string_view::npos) {
    return name.substr(0, zero);
  }
  return name;
}

std::vector<std::string_view> dosNameComponents(std::string_view name) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || isSeparator(name[i])) {
      if (i > start) components.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

std::string joinedHostPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

HostPath resolveDosName(std::string_view dosName, std::string_view typedName,
                        const FolderLookUp& folders) {
  dosName = dosNameUpToZero(dosName);
  if (dosName.empty()) return {"", dos_error::fileNotFound};
  // The typed spelling counts only for the name it spells: forming the name
  // changes letter case and nothing else, so its components line up.
  typedName = typedName.substr(0, dosName.size());
  if (!equalIgnoringAsciiCase(typedName, dosName)) typedName = {};

  const std::vector<std::string_view> components = dosNameComponents(dosName);
  // A name that ends in a separator names a directory.
  const bool endsInSeparator = isSeparator(dosName.back());
  std::string path = isSeparator(dosName.front()) ? "/" : ".";

  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size() && !endsInSeparator;
    const std::string_view component = components[i];
    const std::string_view typed =
        typedName.empty()
            ? std::string_view()
            : typedName.substr(static_cast<std::size_t>(component.data() - dosName.data()),
                               component.size());
    const Match match = matchComponentOrWithoutBlanks(folders, path, component, typed);
    if (match.name.empty()) {
      const int why = match.hostError != 0 ? match.hostError : ENOENT;
      return {"", dosErrorForComponent(why, last), why};
    }
    const std::string folder = path;
    path = path == "." ? match.name : joinedHostPath(path, match.name);
    if (last) continue;
    const FolderEntry entry =
        match.looked ? FolderEntry{0, match.directory} : folders.entry(folder, match.name);
    if (entry.error != 0) return {"", dosErrorForComponent(entry.error, false), entry.error};
    if (!entry.directory) return {"", dos_error::pathNotFound, ENOTDIR};
  }
  return {path, 0};
}

}  // namespace pairplot
