// The page's DOS files against the host's: the picked file, its name and
// bytes from the fuzzer, lies alone in a private folder of this process,
// which is the working folder, and the same DOS calls (opens of names made
// from the file's name and of any other, reads of any size, seeks anywhere,
// closes, device information, handles that are not open) go to PageFiles
// and to the POSIX host's files, which find names through the same DOS name
// resolver in a real folder. Both must answer alike: the same status and
// error, the same handles, the same bytes, and the same facts of the last
// open as the lines after the run read them; and both must deliver the
// file's bytes from where each handle stands.
//
// Where the page differs on purpose, that is checked instead: it has no
// folder but its own, so a name that leaves it (from the root, or through
// "..") finds nothing; a name that reaches the folder itself finds no file
// (the host opens the folder and is refused, as DOS refuses a directory);
// it keeps at most 15 files open; and it tells a disk file only from a
// device in the device information.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "host/files/dos_names.hpp"
#include "host/files/host_files.hpp"
#include "host/web/page_files.hpp"
#include "host/web/picked_file.hpp"

namespace pairplot::fuzzing {
namespace {

constexpr std::size_t pageOpenLimit = 15;
constexpr std::size_t largestFile = 200 * 1024;

// A private folder holding only the picked file, the working folder while
// it lives: one an input, so that no input sees another's.
class PrivateFolder {
 public:
  PrivateFolder(const std::string& fileName, std::span<const std::uint8_t> bytes)
      : before_(std::filesystem::current_path()) {
    const char* const base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/pairplot-fuzz-page-XXXXXX";
    PAIRPLOT_FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
    std::filesystem::current_path(path_);
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    PAIRPLOT_FUZZ_CHECK(out.good());
  }
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

 private:
  std::filesystem::path before_;
  std::filesystem::path path_;
};

// A name the host can hold: no '/', no zero, not "." or "..".
std::string fileNameOf(ByteReader& in) {
  std::string name(in.takeText(1u + in.take<std::uint8_t>() % 40u));
  for (char& c : name) {
    if (c == '/') c = '\\';
    if (c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "x" + name;
  return name;
}

std::vector<std::uint8_t> fileBytesOf(ByteReader& in) {
  const std::string_view once = in.takeText(in.take<std::uint16_t>() % 4096u);
  const auto repeat = in.take<std::uint8_t>();
  // Now and then long enough to reach past the host's first block.
  const std::size_t times = repeat >= 240 ? (repeat - 239u) * 24u : 1u;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < times && bytes.size() + once.size() <= largestFile; ++i) {
    bytes.insert(bytes.end(), once.begin(), once.end());
  }
  return bytes;
}

char flippedCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

// A DOS name made from the file's name as a user might type it.
std::string nameLike(const std::string& fileName, ByteReader& in) {
  const auto how = in.take<std::uint8_t>();
  const auto bits = in.take<std::uint8_t>();
  std::string name = fileName;
  if ((how & 0x01) != 0) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      if ((bits >> (i % 8) & 1) != 0) name[i] = flippedCase(name[i]);
    }
  }
  if ((how & 0x02) != 0) name.append(1u + bits % 3u, ' ');
  if ((how & 0x40) != 0) name.resize(bits % (name.size() + 1));
  if ((how & 0x80) != 0) name = std::vector<std::string>{".", ".\\", "./.", ". ", ".\\."}[bits % 5];
  switch (how >> 2 & 7u) {
    case 1:
      return ".\\" + name;
    case 2:
      return ".//" + name;
    case 3:
      return "SUB\\" + name;
    case 4:
      return name + "\\";
    case 5:
      return "\\" + name;
    case 6:
      return "..\\" + name;
    case 7:
      return name + std::string(1, '\0') + "X";
    default:
      return name;
  }
}

// Whether a name leaves the page's one folder: from the root, or through
// its parent, with or without trailing blanks.
bool leavesTheFolder(std::string_view name) {
  name = dosNameUpToZero(name);
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return true;
  for (std::string_view component : dosNameComponents(name)) {
    const std::size_t kept = component.find_last_not_of(' ');
    if (component == ".." ||
        (kept != std::string_view::npos && component.substr(0, kept + 1) == ".."))
      return true;
  }
  return false;
}

bool sameStatus(const DosStatus& a, const DosStatus& b) {
  return a.failed == b.failed && a.extendedError == b.extendedError &&
         a.criticalError == b.criticalError;
}

// The hint the lines after the run would give of an open's host error:
// none for a name that is not there.
int hintOf(int hostError) { return hostError == ENOENT || hostError == ENOTDIR ? 0 : hostError; }

void checkSameSigns(const std::optional<FileSigns>& page, const std::optional<FileSigns>& host) {
  // The host's are taken from the first block it reads, the page's at the open.
  if (!host) return;
  PAIRPLOT_FUZZ_CHECK(page.has_value());
  PAIRPLOT_FUZZ_CHECK(page->lineFeedsOnly == host->lineFeedsOnly);
  PAIRPLOT_FUZZ_CHECK(page->utf8ByteOrderMark == host->utf8ByteOrderMark);
  PAIRPLOT_FUZZ_CHECK(page->utf16 == host->utf16);
}

// The picked file as the page reads it, a block at a time, over the input's
// bytes.
class SpanFile final : public PickedFile {
 public:
  explicit SpanFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Read readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    if (offset >= bytes_.size()) return {};
    const std::size_t count = std::min<std::size_t>(buffer.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
    return {count, false};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

class Comparison {
 public:
  // `bytes` must outlive the comparison.
  Comparison(const std::string& fileName, std::span<const std::uint8_t> bytes)
      : fileName_(fileName), bytes_(bytes), picked_(bytes), page_(fileName, picked_) {}

  void run(ByteReader& in) {
    while (!in.empty()) {
      const auto op = in.take<std::uint8_t>();
      switch (op % 8u) {
        case 0:
        case 1:
          open(nameLike(fileName_, in));
          break;
        case 2:
          open(std::string(in.takeText(in.take<std::uint8_t>() % 48u)));
          break;
        case 3:
        case 4: {
          // The handle first, then the size: one order in every build.
          const DosHandle handle = handleOf(in);
          read(handle, readSizeOf(in));
          break;
        }
        case 5: {
          const DosHandle handle = handleOf(in);
          seek(handle, offsetOf(in));
          break;
        }
        case 6:
          close(handleOf(in));
          break;
        default:
          deviceInfo(handleOf(in));
          break;
      }
    }
  }

 private:
  // One of the open handles, or now and then one that is not open.
  DosHandle handleOf(ByteReader& in) {
    const auto pick = in.take<std::uint8_t>();
    if (positions_.empty() || pick >= 240) return static_cast<DosHandle>(pick % 24u);
    auto it = positions_.begin();
    std::advance(it, pick % positions_.size());
    return it->first;
  }

  std::size_t readSizeOf(ByteReader& in) {
    const auto size = in.take<std::uint8_t>();
    // The program's own reads are of 128 bytes and of one; some reach far.
    if (size < 200) return size;
    return (size - 199u) * 1500u;
  }

  std::uint64_t offsetOf(ByteReader& in) {
    const auto kind = in.take<std::uint8_t>();
    // Near the end of the file, or of one of the host's blocks, either side.
    const auto near = [](std::uint64_t place, std::uint8_t step) {
      return step < 128 ? place + step : (place > step - 128u ? place - (step - 128u) : 0);
    };
    switch (kind % 4u) {
      case 0:
        return in.take<std::uint16_t>();
      case 1:
        return near(bytes_.size(), in.take<std::uint8_t>());
      case 2:
        return in.take<std::uint64_t>();
      default:
        return near(std::uint64_t{in.take<std::uint8_t>()} * HostDosFiles::hostBlockSize,
                    static_cast<std::uint8_t>(kind));
    }
  }

  void open(const std::string& name) {
    lastOpenFound_ = false;
    DosHandle pageHandle = 0;
    const DosStatus page = page_.open(name, pageHandle);
    const HostDosFiles::OpenFacts& pageFacts = page_.lastOpen();
    if (leavesTheFolder(name)) {
      PAIRPLOT_FUZZ_CHECK(page.failed);
      PAIRPLOT_FUZZ_CHECK(page.extendedError == dos_error::fileNotFound ||
                          page.extendedError == dos_error::pathNotFound);
      PAIRPLOT_FUZZ_CHECK(hintOf(pageFacts.hostError) == 0);
      return;
    }
    if (positions_.size() >= pageOpenLimit) {
      // The page keeps no more open; a name that finds no file fails as before.
      PAIRPLOT_FUZZ_CHECK(page.failed);
      if (page.extendedError == dos_error::tooManyOpenFiles) {
        PAIRPLOT_FUZZ_CHECK(pageFacts.hostPath.empty());
        return;
      }
    }
    DosHandle hostHandle = 0;
    const DosStatus host = host_.open(name, hostHandle);
    const HostDosFiles::OpenFacts& hostFacts = host_.lastOpen();
    if (hostFacts.directory) {
      // The folder itself: the host opens it and is refused, the page has no file.
      PAIRPLOT_FUZZ_CHECK(host.extendedError == dos_error::accessDenied);
      PAIRPLOT_FUZZ_CHECK(page.failed && page.extendedError == dos_error::fileNotFound);
      PAIRPLOT_FUZZ_CHECK(!pageFacts.directory && hintOf(pageFacts.hostError) == 0);
      return;
    }
    PAIRPLOT_FUZZ_CHECK(sameStatus(page, host));
    PAIRPLOT_FUZZ_CHECK(pageFacts.hostPath == hostFacts.hostPath);
    PAIRPLOT_FUZZ_CHECK(hintOf(pageFacts.hostError) == hintOf(hostFacts.hostError));
    PAIRPLOT_FUZZ_CHECK(!pageFacts.stream && !hostFacts.stream && !pageFacts.directory);
    PAIRPLOT_FUZZ_CHECK(pageFacts.spoolFailure.empty() && hostFacts.spoolFailure.empty());
    if (!page.ok()) {
      PAIRPLOT_FUZZ_CHECK(!pageFacts.signs.has_value());
      return;
    }
    PAIRPLOT_FUZZ_CHECK(pageHandle == hostHandle);
    PAIRPLOT_FUZZ_CHECK(pageFacts.hostPath == fileName_);
    // The signs come from the first block read, on the page as on the host:
    // they are compared after the reads.
    PAIRPLOT_FUZZ_CHECK(!positions_.contains(pageHandle));
    positions_[pageHandle] = 0;
    lastOpenFound_ = true;
  }

  void read(DosHandle handle, std::size_t size) {
    std::vector<std::uint8_t> pageBuffer(size, 0xA5);
    std::vector<std::uint8_t> hostBuffer(size, 0x5A);
    std::size_t pageDelivered = 0;
    std::size_t hostDelivered = 0;
    const DosStatus page = page_.read(handle, pageBuffer, pageDelivered);
    const DosStatus host = host_.read(handle, hostBuffer, hostDelivered);
    PAIRPLOT_FUZZ_CHECK(sameStatus(page, host));
    PAIRPLOT_FUZZ_CHECK(pageDelivered == hostDelivered);
    const auto position = positions_.find(handle);
    if (position == positions_.end()) {
      PAIRPLOT_FUZZ_CHECK(page.extendedError == dos_error::invalidHandle && pageDelivered == 0);
      return;
    }
    PAIRPLOT_FUZZ_CHECK(page.ok());
    // The file's bytes from where the handle stands, as many as asked for
    // and are there.
    const std::uint64_t at = position->second;
    const std::size_t there =
        at >= bytes_.size() ? 0 : std::min<std::size_t>(size, bytes_.size() - at);
    PAIRPLOT_FUZZ_CHECK(pageDelivered == there);
    PAIRPLOT_FUZZ_CHECK(there == 0 ||
                        std::equal(pageBuffer.begin(),
                                   pageBuffer.begin() + static_cast<std::ptrdiff_t>(there),
                                   bytes_.begin() + static_cast<std::ptrdiff_t>(at)));
    PAIRPLOT_FUZZ_CHECK(std::equal(pageBuffer.begin(),
                                   pageBuffer.begin() + static_cast<std::ptrdiff_t>(there),
                                   hostBuffer.begin()));
    position->second = at + there;
    // The host takes the signs from the first block read of the file it
    // opened last, even after an open that failed since (which the program
    // never reads after); the page has none after a failed open.
    if (lastOpenFound_) checkSameSigns(page_.lastOpen().signs, host_.lastOpen().signs);
  }

  void seek(DosHandle handle, std::uint64_t offset) {
    const DosStatus page = page_.seek(handle, offset);
    const DosStatus host = host_.seek(handle, offset);
    PAIRPLOT_FUZZ_CHECK(sameStatus(page, host));
    if (const auto position = positions_.find(handle); position != positions_.end()) {
      PAIRPLOT_FUZZ_CHECK(page.ok());
      position->second = offset;
    } else {
      PAIRPLOT_FUZZ_CHECK(page.extendedError == dos_error::invalidHandle);
    }
  }

  void close(DosHandle handle) {
    const DosStatus page = page_.close(handle);
    const DosStatus host = host_.close(handle);
    PAIRPLOT_FUZZ_CHECK(sameStatus(page, host));
    PAIRPLOT_FUZZ_CHECK(page.ok() == (positions_.erase(handle) == 1));
  }

  void deviceInfo(DosHandle handle) {
    std::uint16_t pageInfo = 0;
    std::uint16_t hostInfo = 0;
    const DosStatus page = page_.deviceInfo(handle, pageInfo);
    const DosStatus host = host_.deviceInfo(handle, hostInfo);
    PAIRPLOT_FUZZ_CHECK(sameStatus(page, host));
    PAIRPLOT_FUZZ_CHECK(page.ok() == positions_.contains(handle));
    if (page.ok()) {
      PAIRPLOT_FUZZ_CHECK((pageInfo & device_info::isCharacterDevice) == 0);
      PAIRPLOT_FUZZ_CHECK((hostInfo & device_info::isCharacterDevice) == 0);
    }
  }

  std::string fileName_;
  std::span<const std::uint8_t> bytes_;
  SpanFile picked_;
  PageFiles page_;
  HostDosFiles host_;
  // Where each open handle stands.
  std::map<DosHandle, std::uint64_t> positions_;
  // The last open found the file, in both.
  bool lastOpenFound_ = false;
};

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot::fuzzing;
  ByteReader in(data, size);
  const std::string fileName = fileNameOf(in);
  const std::vector<std::uint8_t> bytes = fileBytesOf(in);
  const PrivateFolder folder(fileName, bytes);
  Comparison comparison(fileName, bytes);
  comparison.run(in);
  return 0;
}
