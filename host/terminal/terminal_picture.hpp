#pragma once
// The picture as a terminal shows it: the size of its cells, and the
// base64 text in which pictures travel.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/picture/fitted_picture.hpp"
#include "host/terminal/terminal_device.hpp"
#include "host/terminal/terminal_query.hpp"
#include "platform/vga.hpp"

namespace pairplot {

// A cell's size in pixels when the terminal does not tell.
inline constexpr PixelSize assumedCellPixels{8, 16};

// The terminal driver's window size in pixels when it looks real, else the
// terminal's own answer, else the assumption.
PixelSize cellPixelsOf(const TerminalSize& size, const std::optional<PixelSize>& answered);

std::string base64Encode(std::span<const std::uint8_t> bytes);

}  // namespace pairplot
