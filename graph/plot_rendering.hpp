#pragma once
// The second pass: the window from the extents, the pixel-height measurement,
// every pair drawn as a line from the one before and a circle, then the wait
// for one key and a cleared picture.
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "graph/graphics_surface.hpp"
#include "graph/marker_drawer.hpp"

namespace pairplot {

// `facts` gets the line an error stopped the drawing at, if one did.
void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, LineFacts& facts,
                PairRoute route = PairRoute::blocks);

// renderPlot in three steps, for a run whose threads draw some of the lines
// between the first two. The window set from the extents, the pixel height
// measured and the data file opened again; the markers' radius, two pixel
// rows in world units.
ExtendedReal startPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                       const Extents& extents);
// Every pair from where `file` stands to its end, drawn with markers of
// `markerRadius`; `firstPoint` says no pair has been drawn yet.
void plotRest(GraphicsSurface& surface, DataFileAccess& file, ExtendedReal markerRadius,
              DataPair& currentPair, bool& firstPoint, LineFacts& facts, PairRoute route);
// The file closed, the wait for a key, the picture cleared.
void endPlot(GraphicsSurface& surface, DataFileAccess& file);

// The plotting pass's loop, the one for the lines read in turn and for a
// part's lines alike: every pair from where `file` stands to its end read by
// `route` and drawn, a line to it and its circle, or only the circle and the
// point for the first (`firstPoint`). Counts the lines in `facts` and leaves
// `firstPoint` as it ends, also when an error ends it.
void plotLines(DataFileAccess& file, GraphicsSurface& surface, MarkerDrawer& marker,
               DataPair& currentPair, bool& firstPoint, LineFacts& facts, PairRoute route);

}  // namespace pairplot
