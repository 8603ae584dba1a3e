#pragma once
// DOS file services on files held in memory, for tests: each file is a byte
// string under an exact name; failures can be injected per name and per call.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"

namespace pairplot::testing {

struct FakeFile {
  // Produces the bytes at an offset; lets a test stand in for a file of any
  // size without holding it. Plain files use `bytes`.
  std::vector<std::uint8_t> bytes;
  std::function<std::uint8_t(std::uint64_t)> generator;
  std::uint64_t generatedSize = 0;
  // A faster stand-in for a huge file: these bytes repeated to generatedSize.
  std::string repeating;
  bool characterDevice = false;
  std::optional<DosStatus> openStatus;  // when set, the open answers this
  std::optional<DosStatus> readStatus;  // when set, every read answers this
  std::optional<DosStatus> closeStatus;
};

class FakeDosFiles : public DosFiles {
 public:
  void add(const std::string& name, const std::string& content) {
    files_[name].bytes.assign(content.begin(), content.end());
  }
  FakeFile& file(const std::string& name) { return files_[name]; }

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& delivered) override;
  DosStatus close(DosHandle handle) override;

  // What the program asked of the fake.
  std::vector<std::string> openedNames;
  std::vector<std::uint64_t> seekOffsets;
  bool recordSeekOffsets = true;  // off for files too large to list every seek
  std::uint64_t highestSeekOffset = 0;
  int backwardSeeks = 0;  // seeks to an offset below the one before
  int readCalls = 0;
  std::size_t largestRead = 0;               // the most bytes one read asked for
  std::vector<std::uint16_t> deviceInfoSet;  // what setDeviceInfo was given
  int openHandles() const { return static_cast<int>(open_.size()); }

 private:
  struct Open {
    FakeFile* file;
    std::uint64_t position = 0;
  };
  std::uint64_t sizeOf(const FakeFile& f) const {
    return (f.generator || !f.repeating.empty()) ? f.generatedSize : f.bytes.size();
  }
  std::map<std::string, FakeFile, std::less<>> files_;
  std::map<DosHandle, Open> open_;
  DosHandle next_ = 5;
};

}  // namespace pairplot::testing
