#include "data/dos_error_map.hpp"

#include <array>

namespace pairplot {

namespace {

// Indexed by the critical-error code 0..12.
constexpr std::array<std::uint8_t, 13> criticalErrors{
    70,  // 0 disk write-protected
    68,  // 1 unit not recognised
    71,  // 2 drive not ready
    51,  // 3 command not recognised
    72,  // 4 data error (CRC)
    51,  // 5 bad request length
    72,  // 6 seek error
    72,  // 7 medium not recognised
    72,  // 8 sector not found
    27,  // 9 printer out of paper
    72,  // 10 write fault
    72,  // 11 read fault
    57,  // 12 general failure
};

// Indexed by the extended error code 0..18.
constexpr std::array<std::uint8_t, 19> extendedErrors{
    51,   // 0 none given
    75,   // 1 invalid function
    53,   // 2 file not found
    76,   // 3 path not found
    67,   // 4 too many open files
    75,   // 5 access denied
    51,   // 6 invalid handle
    242,  // 7 memory blocks damaged
    7,    // 8 insufficient memory
    242,  // 9 invalid block
    242,  // 10 invalid environment
    51,   // 11 invalid format
    51,   // 12 invalid access code
    51,   // 13 invalid data
    68,   // 14 reserved
    68,   // 15 invalid drive
    75,   // 16 attempt to remove the current directory
    74,   // 17 not the same device
    53,   // 18 no more files
};

// Extended codes 19 to 31 are the device errors 0 to 12.
constexpr std::uint16_t firstDeviceError = 19;
constexpr std::uint16_t lastDeviceError = 31;
// 32 sharing violation, 33 lock violation.
constexpr std::uint16_t lastSharingError = 33;
constexpr std::uint8_t sharingError = 70;

constexpr std::uint8_t otherExtendedError = 75;
// Codes beyond the device error table: DOS gives none, so they count as the
// general failure.
constexpr std::uint8_t otherCriticalError = 57;

}  // namespace

std::uint8_t errorForExtendedError(std::uint16_t extendedError) {
  if (extendedError < extendedErrors.size()) return extendedErrors[extendedError];
  if (extendedError <= lastDeviceError) {
    return criticalErrors[static_cast<std::size_t>(extendedError - firstDeviceError)];
  }
  if (extendedError <= lastSharingError) return sharingError;
  return otherExtendedError;
}

std::uint8_t errorForCriticalError(std::uint8_t criticalError) {
  if (criticalError >= criticalErrors.size()) return otherCriticalError;
  return criticalErrors[criticalError];
}

std::uint8_t errorForDosStatus(const DosStatus& status) {
  if (status.criticalError) return errorForCriticalError(*status.criticalError);
  return errorForExtendedError(status.extendedError);
}

}  // namespace pairplot
