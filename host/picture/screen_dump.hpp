#pragma once
// The text screen as text: one line a row, each the row's characters as UTF-8
// glyphs with trailing blanks removed, each ended by a line feed.
#include <string>

#include "platform/video_bios.hpp"

namespace pairplot {

std::string renderTextScreen(const VideoBios& video);

}  // namespace pairplot
