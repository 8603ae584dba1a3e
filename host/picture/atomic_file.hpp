#pragma once
// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target, which is renamed over it only once it is complete, so an
// interrupted run never leaves a truncated file behind.
#include <cstdint>
#include <span>
#include <string>

namespace pairplot {

// Returns an empty string on success, else a description of the failure.
std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace pairplot
