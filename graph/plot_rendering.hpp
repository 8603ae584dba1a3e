#pragma once
// The second pass: the window from the extents, the pixel-height measurement,
// every pair drawn as a line from the one before and a circle, then the wait
// for one key and a cleared picture.
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "graph/graphics_surface.hpp"

namespace pairplot {

// The observer learns where an error stopped the drawing, if one did.
void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair,
                PassObserver& observer = unwatchedPass());

}  // namespace pairplot
