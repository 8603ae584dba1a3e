#include "graph/plot_rendering.hpp"

#include "data/number_text.hpp"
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

void renderPlot(GraphicsSurface& surface, DataFileAccess& file, Text fileName,
                const Extents& extents, DataPair& currentPair) {
  ErrorState& errors = surface.errors();
  surface.setWorldWindow(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin),
                         extendedFromSingle(extents.xMax), extendedFromSingle(extents.yMax));
  const ExtendedReal pixelHeight = measurePixelHeight(surface, extents);
  // Twice the height of a pixel row: a marker of radius 2 pixels whatever the data.
  const ExtendedReal markerRadius = extendedFromInteger(2) * pixelHeight;
  MarkerDrawer marker(surface, markerRadius);

  file.openDataFile(fileName);
  bool firstPoint = true;
  while (!file.atEndOfFile()) {
    const Text lineText = trimBlanks(file.readLine());
    const std::size_t separatorPos = findSeparator(errors, lineText);
    // The first pass has already reported a line without a separator.
    if (separatorPos == 0) continue;
    convertAndStore(errors,
                    leftPart(errors, lineText, static_cast<std::ptrdiff_t>(separatorPos) - 1),
                    currentPair.x);
    const std::size_t numberPos = findNumberStart(errors, lineText, separatorPos);
    // No test of numberPos: a line with nothing after its separator that can
    // start a number fails here, with error 5, and ends in the format screen.
    convertAndStore(errors, tailFrom(errors, lineText, numberPos), currentPair.y);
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
