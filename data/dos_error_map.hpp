#pragma once
// The program's error numbers for what DOS reports: its extended error codes
// and the device error codes its critical-error callback receives.
#include <cstdint>

#include "platform/dos_files.hpp"

namespace pairplot {

std::uint8_t errorForExtendedError(std::uint16_t extendedError);
std::uint8_t errorForCriticalError(std::uint8_t criticalError);
// The error a failed DOS call raises. A device error recorded by the
// critical-error callback decides, even when the call itself succeeded.
std::uint8_t errorForDosStatus(const DosStatus& status);

}  // namespace pairplot
