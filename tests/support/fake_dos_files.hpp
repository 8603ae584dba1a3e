#pragma once
// DOS file services on files held in memory, for tests: each file is a byte
// string under an exact name; failures can be injected per name and per call.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/shared_reads.hpp"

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
  // When set, a shared read (the kind threads make side by side) that reaches
  // sharedReadFailsAt answers this; the handle's own reads are not affected.
  std::optional<DosStatus> sharedReadStatus;
  std::uint64_t sharedReadFailsAt = 0;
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
  SharedReads* sharedReads(DosHandle handle) override;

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
  // Reads the file's bytes without touching anything the handle's reads
  // count, so that threads can share it.
  class Shared : public SharedReads {
   public:
    explicit Shared(const FakeFile& file) : file_(&file) {}
    DosStatus size(std::uint64_t& bytes) override;
    DosStatus readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                     std::size_t& delivered) override;

   private:
    const FakeFile* file_;
  };
  struct Open {
    FakeFile* file;
    std::uint64_t position = 0;
    std::shared_ptr<Shared> shared;
  };
  static std::uint64_t sizeOfFile(const FakeFile& f) {
    return (f.generator || !f.repeating.empty()) ? f.generatedSize : f.bytes.size();
  }
  static std::uint8_t byteOf(const FakeFile& f, std::uint64_t offset) {
    if (!f.repeating.empty())
      return static_cast<std::uint8_t>(f.repeating[offset % f.repeating.size()]);
    return f.generator ? f.generator(offset) : f.bytes[offset];
  }
  std::uint64_t sizeOf(const FakeFile& f) const { return sizeOfFile(f); }
  std::map<std::string, FakeFile, std::less<>> files_;
  std::map<DosHandle, Open> open_;
  DosHandle next_ = 5;
};

}  // namespace pairplot::testing
