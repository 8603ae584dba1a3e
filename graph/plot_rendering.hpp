#pragma once
// The second pass: the window from the extents, the pixel-height measurement,
// every pair drawn as a line from the one before and a circle, then the wait
// for one key and a cleared picture.
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/pair_extraction.hpp"
#include "graph/graphics_surface.hpp"

namespace pairplot {

class ChunkedPlot;

// `ahead`, when given, draws the parts of a large file side by side before
// the lines are read in turn.
void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, ChunkedPlot* ahead = nullptr);

// The pair of a line that is not of the plain form, as the plotting pass
// reads it; false for a line without a separator, which the first pass has
// already reported and which is passed over.
bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair);

}  // namespace pairplot
