#pragma once
// The DOS file services the program calls: open for reading, device
// information, position, read and close, with DOS's extended error codes and
// the critical-error callback for device errors.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pairplot {

// DOS extended error codes the host side produces.
namespace dos_error {
inline constexpr std::uint16_t invalidFunction = 1;
inline constexpr std::uint16_t fileNotFound = 2;
inline constexpr std::uint16_t pathNotFound = 3;
inline constexpr std::uint16_t tooManyOpenFiles = 4;
inline constexpr std::uint16_t accessDenied = 5;
inline constexpr std::uint16_t invalidHandle = 6;
inline constexpr std::uint16_t insufficientMemory = 8;
}  // namespace dos_error

// Critical-error codes the critical-error callback receives for device errors.
namespace critical_error {
inline constexpr std::uint8_t driveNotReady = 2;
inline constexpr std::uint8_t seekError = 6;
inline constexpr std::uint8_t writeFault = 10;
inline constexpr std::uint8_t readFault = 11;
inline constexpr std::uint8_t generalFailure = 12;
}  // namespace critical_error

// Bits of the device-information word.
namespace device_info {
inline constexpr std::uint16_t isCharacterDevice = 0x0080;
inline constexpr std::uint16_t notAtEnd = 0x0040;  // character devices: input remains
inline constexpr std::uint16_t rawMode = 0x0020;
}  // namespace device_info

// Outcome of one DOS call. A device error reported through the critical-error
// callback is carried separately: the program ignores it at the time and
// fails the operation with the device error, even if the call itself succeeded.
struct DosStatus {
  bool failed = false;
  std::uint16_t extendedError = 0;
  std::optional<std::uint8_t> criticalError;

  static DosStatus success() { return {}; }
  static DosStatus failure(std::uint16_t code) { return {true, code, std::nullopt}; }
  static DosStatus deviceError(std::uint8_t code) { return {false, 0, code}; }
  bool ok() const { return !failed && !criticalError; }
};

using DosHandle = std::uint16_t;

class SharedReads;

class DosFiles {
 public:
  virtual ~DosFiles() = default;
  // Opens the zero-terminated name for reading (access code 0, compatibility sharing).
  virtual DosStatus open(std::string_view name, DosHandle& handle) = 0;
  virtual DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) = 0;
  virtual DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) = 0;
  // Absolute position from the start of the file. Offsets are 64-bit here:
  // a host file may be larger than DOS's 4 GiB.
  virtual DosStatus seek(DosHandle handle, std::uint64_t offset) = 0;
  virtual DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer,
                         std::size_t& delivered) = 0;
  virtual DosStatus close(DosHandle handle) = 0;
  // Reads of an open disk file from several threads at once, valid until the
  // handle is closed; null where the file or the services cannot give them.
  virtual SharedReads* sharedReads(DosHandle /*handle*/) { return nullptr; }
};

}  // namespace pairplot
