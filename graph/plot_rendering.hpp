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

class ChunkedPlot;

// `facts` gets the line an error stopped the drawing at, if one did.
// `ahead`, when given, draws the parts of a large file side by side before
// the lines are read in turn.
void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, LineFacts& facts,
                ChunkedPlot* ahead = nullptr);

// The pair of a line that storePlainPair did not take, as the plotting pass
// reads it (see the definition); false for a line it passes over.
bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair,
                   LineFacts& facts);

}  // namespace pairplot
