#include "graph/plot_rendering.hpp"

namespace pairplot {

void renderPlot(GraphicsSurface& /*surface*/, DataFileAccess& /*file*/, Text /*fileName*/,
                const Extents& /*extents*/, DataPair& /*currentPair*/) {}

}  // namespace pairplot
