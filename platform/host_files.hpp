#pragma once
// DOS file services on the host's file system.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/dos_files.hpp"

namespace pairplot {

class HostDosFiles : public DosFiles {
 public:
  HostDosFiles() = default;
  HostDosFiles(const HostDosFiles&) = delete;
  HostDosFiles& operator=(const HostDosFiles&) = delete;
  ~HostDosFiles() override;

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer,
                 std::size_t& delivered) override;
  DosStatus close(DosHandle handle) override;

  // Called whenever a large block has been read from the host: the program
  // is busy, and the display may want to show its progress.
  void onBlockRead(std::function<void()> callback) { onBlockRead_ = std::move(callback); }

 private:
  struct OpenFile {
    int fd = -1;
    std::uint64_t position = 0;
  };
  std::map<DosHandle, OpenFile> files_;
  DosHandle nextHandle_ = 5;  // 0 to 4 are the standard DOS handles
  std::function<void()> onBlockRead_;
};

}  // namespace pairplot
