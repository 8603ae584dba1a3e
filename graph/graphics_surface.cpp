#include "graph/graphics_surface.hpp"

namespace pairplot {

// Placeholder until the graphics mode is built: the display cannot show it.
GraphicsSurface::GraphicsSurface(VideoBios& video, Console& console, ErrorState& errors,
                                 const Environment& environment)
    : video_(&video), console_(&console), errors_(&errors), environment_(&environment) {}

void GraphicsSurface::setDisplayMode(int /*modeNumber*/, const SourceSite& site) {
  raiseError(*errors_, illegalCallError, site);
}

}  // namespace pairplot
