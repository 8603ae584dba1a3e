#pragma once
// The sixel image of a picture in the standard palette, made without any
// library: plain C++, so every build has it.
#include <string>

#include "host/picture/fitted_picture.hpp"

namespace pairplot {

// One complete device control string that draws the picture at the cursor:
// its size, the 16 standard colours, then the picture band by band of six
// rows, every pixel drawn (colour 0 too, so no terminal background shows
// through). Empty for a picture of no pixels.
std::string sixelImage(const IndexedPicture& picture);

}  // namespace pairplot
