#include "graph/plot_rendering.hpp"

#include "data/number_text.hpp"
#include "graph/lines.hpp"

namespace pairplot {

namespace {

// The world height of one pixel row: the pen goes to the low corner, is read
// back, moves one pixel up without drawing and is read back again.
ExtendedReal measurePixelHeight(GraphicsSurface& surface, const Extents& extents) {
  surface.plotPoint(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin), 0);
  const ExtendedReal probeStartY = surface.penCoordinate(extendedFromInteger(3));
  runPenCommands(surface, "BU1");
  return surface.penCoordinate(extendedFromInteger(3)) - probeStartY;
}

// The loop's flag and count of lines, kept in locals that stay in registers
// across the loop's calls, and written back however the loop ends: an
// error's unwinding too, so that the run learns the line it stopped at.
struct LoopTally {
  LineFacts& facts;
  bool& firstPoint;
  std::uint64_t lines;
  bool first;
  LoopTally(LineFacts& f, bool& point)
      : facts(f), firstPoint(point), lines(f.lineNumber), first(point) {}
  LoopTally(const LoopTally&) = delete;
  LoopTally& operator=(const LoopTally&) = delete;
  ~LoopTally() {
    facts.lineNumber = lines;
    firstPoint = first;
  }
};

// A function of its own, not inlined, so that the drawing it inlines is not
// weighed against the rest of its callers.
template <PairRoute route>
[[gnu::noinline]] void plotLinesBy(DataFileAccess& file, GraphicsSurface& surface,
                                   MarkerDrawer& marker, DataPair& currentPair, bool& firstPoint,
                                   LineFacts& facts) {
  ErrorState& errors = surface.errors();
  LoopTally tally(facts, firstPoint);
  while (!file.atEndOfFile()) {
    ++tally.lines;
    const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file.readLine()));
    if (!storePlainPair<route>(lineText, currentPair) &&
        !readGraphPair(errors, lineText, currentPair, facts)) {
      continue;
    }
    const float x = currentPair.x;
    const float y = currentPair.y;
    if (tally.first) {
      tally.first = false;
      marker.circleAt(x, y);
      surface.plotPoint(extendedFromSingle(x), extendedFromSingle(y), surface.drawColour());
    } else {
      marker.lineAndCircleTo(x, y);
    }
  }
  facts.reachedEnd = true;
}

}  // namespace

void plotLines(DataFileAccess& file, GraphicsSurface& surface, MarkerDrawer& marker,
               DataPair& currentPair, bool& firstPoint, LineFacts& facts, PairRoute route) {
  withPairRoute(route, [&](auto chosen) {
    plotLinesBy<decltype(chosen)::value>(file, surface, marker, currentPair, firstPoint, facts);
  });
}

ExtendedReal startPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                       const Extents& extents) {
  surface.setWorldWindow(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin),
                         extendedFromSingle(extents.xMax), extendedFromSingle(extents.yMax));
  const ExtendedReal pixelHeight = measurePixelHeight(surface, extents);
  file.openDataFile(fileName);
  // Twice the height of a pixel row: a marker of radius 2 pixels whatever the data.
  return extendedFromInteger(2) * pixelHeight;
}

void plotRest(GraphicsSurface& surface, DataFileAccess& file, ExtendedReal markerRadius,
              DataPair& currentPair, bool& firstPoint, LineFacts& facts, PairRoute route) {
  MarkerDrawer marker(surface, markerRadius);
  plotLines(file, surface, marker, currentPair, firstPoint, facts, route);
}

void endPlot(GraphicsSurface& surface, DataFileAccess& file) {
  file.closeAllFiles();
  // Any key ends the wait; which one does not matter.
  [[maybe_unused]] const Text key = file.readKey();
  surface.clearScreen();
}

void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, LineFacts& facts, PairRoute route) {
  const ExtendedReal markerRadius = startPlot(surface, file, fileName, extents);
  bool firstPoint = true;
  plotRest(surface, file, markerRadius, currentPair, firstPoint, facts, route);
  endPlot(surface, file);
}

}  // namespace pairplot
