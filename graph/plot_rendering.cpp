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

bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair) {
  const std::size_t separatorPos = findSeparator(lineText);
  if (separatorPos == 0) return false;
  convertAndStore(errors, lineText.first(separatorPos - 1), currentPair.x);
  const std::size_t numberPos = findNumberStart(lineText, separatorPos);
  // No test of numberPos: a line with nothing after its separator that can
  // start a number gives tailFrom the position 0, which fails with error 5
  // and ends in the format screen.
  if (numberPos == 0) tailFrom(errors, lineText.text(), numberPos);
  convertAndStore(errors, lineText.from(numberPos - 1), currentPair.y);
  return true;
}

void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair, ChunkedPlot* ahead) {
  ErrorState& errors = surface.errors();
  surface.setWorldWindow(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin),
                         extendedFromSingle(extents.xMax), extendedFromSingle(extents.yMax));
  const ExtendedReal pixelHeight = measurePixelHeight(surface, extents);
  // Twice the height of a pixel row: a marker of radius 2 pixels whatever the data.
  const ExtendedReal markerRadius = extendedFromInteger(2) * pixelHeight;
  MarkerDrawer marker(surface, markerRadius);

  file.openDataFile(fileName);
  bool firstPoint = true;
  if (ahead != nullptr) ahead->drawAhead(surface, file, extents, markerRadius, currentPair, firstPoint);
  while (!file.atEndOfFile()) {
    const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file.readLine()));
    if (!storePlainPair(lineText, currentPair) && !readGraphPair(errors, lineText, currentPair)) {
      continue;
    }
    const ExtendedReal x = extendedFromSingle(currentPair.x);
    const ExtendedReal y = extendedFromSingle(currentPair.y);
    if (firstPoint) {
      firstPoint = false;
      marker.circleAt(x, y);
      surface.plotPoint(x, y, surface.drawColour());
    } else {
      marker.lineAndCircleTo(x, y);
    }
  }
  file.closeAllFiles();
  // Any key ends the wait; which one does not matter.
  [[maybe_unused]] const Text key = file.readKey();
  surface.clearScreen();
}

}  // namespace pairplot
