// Windows has no libsixel: sixel images come from the program's own encoder.
#include "host/terminal/sixel_encoder.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {

std::string encodeSixel(const IndexedPicture& picture) { return sixelImage(picture); }

}  // namespace pairplot
