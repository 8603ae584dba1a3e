#include "graph/plot_rendering.hpp"

#include "data/number_text.hpp"
#include "graph/chunked_plot.hpp"
#include "graph/lines.hpp"
#include "graph/marker_drawer.hpp"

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

}  // namespace

// The pair of a line that storePlainPair did not take, as this pass reads
// it: the steps of extractPair for padded text (data/pair_extraction.cpp)
// with one deliberate difference, the order. Here x is converted and stored
// before the number start is looked for, so a line with a separator but
// nothing after it that can start a number keeps its x and raises error 5,
// where the first pass stores nothing and reports the line. False for a line
// without a separator, which the first pass has already reported and which
// is passed over.
bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair,
                   LineFacts& facts) {
  const std::size_t separatorPos = findSeparator(lineText);
  if (separatorPos == 0) return false;
  convertAndStore(errors, lineText.first(separatorPos - 1), currentPair.x);
  const std::size_t numberPos = findNumberStart(lineText, separatorPos);
  // No test of numberPos: a line with nothing after its separator that can
  // start a number gives tailFrom the position 0, which fails with error 5
  // and ends in the format screen.
  if (numberPos == 0) {
    facts.noteFault(LineFault::noNumberAfterSeparator, lineText.text());
    tailFrom(errors, lineText.text(), numberPos);
  }
  convertAndStore(errors, lineText.from(numberPos - 1), currentPair.y);
  return true;
}

void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, LineFacts& facts,
                ChunkedPlot* ahead) {
  ErrorState& errors = surface.errors();
  surface.setWorldWindow(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin),
                         extendedFromSingle(extents.xMax), extendedFromSingle(extents.yMax));
  const ExtendedReal pixelHeight = measurePixelHeight(surface, extents);
  // Twice the height of a pixel row: a marker of radius 2 pixels whatever the data.
  const ExtendedReal markerRadius = extendedFromInteger(2) * pixelHeight;
  MarkerDrawer marker(surface, markerRadius);

  file.openDataFile(fileName);
  bool firstPoint = true;
  if (ahead != nullptr) {
    ahead->drawAhead(surface, file, extents, markerRadius, currentPair, firstPoint, facts);
  }
  while (!file.atEndOfFile()) {
    ++facts.lineNumber;
    const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file.readLine()));
    if (!storePlainPair(lineText, currentPair) &&
        !readGraphPair(errors, lineText, currentPair, facts)) {
      continue;
    }
    const float x = currentPair.x;
    const float y = currentPair.y;
    if (firstPoint) {
      firstPoint = false;
      marker.circleAt(x, y);
      surface.plotPoint(extendedFromSingle(x), extendedFromSingle(y), surface.drawColour());
    } else {
      marker.lineAndCircleTo(x, y);
    }
  }
  facts.reachedEnd = true;
  file.closeAllFiles();
  // Any key ends the wait; which one does not matter.
  [[maybe_unused]] const Text key = file.readKey();
  surface.clearScreen();
}

}  // namespace pairplot
