// The plotting pass on a stand-in PC: what it draws for the lines of a file,
// what it leaves when a line stops it, and the cleared picture at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "graph/plot_rendering.hpp"
#include "tests/graph/expected_picture.hpp"

namespace pairplot::testing {
namespace {

// Keeps the lit pixels of the picture shown while the program waits for its key.
class KeyWaitPicture : public DisplayObserver {
 public:
  void keyAwaited(std::uint8_t mode, const Vga& vga) override {
    shownInMode = mode;
    pixels.clear();
    for (int y = 0; y < Vga::height; ++y) {
      for (int x = 0; x < Vga::width; ++x) {
        if (vga.pixel(x, y) != 0) pixels.insert({x, y});
      }
    }
  }
  std::uint8_t shownInMode = 0;
  PixelSet pixels;
};

struct PlotRig : SurfaceRig {
  PlotRig() : file(pc->files, pc->pc.keyboard, errors), scan(file, console, errors) {
    pc->pc.video.addObserver(picture);
  }

  // Both passes as the run makes them; the number of the error that stopped
  // the plot, 0 when it ran to its end.
  int plot(const std::string& content) {
    pc->files.add("DATA.DAT", content);
    file.openDataFile("DATA.DAT");
    scan.scanExtents(extents, currentPair);
    file.closeAllFiles();
    surface.setDisplayMode(12);
    errors.trapHandler = TrapHandler::badFormatHandler;
    return raisedErrorOf(
        errors, [&] { renderPlot(surface, file, "DATA.DAT", extents, currentPair, facts); });
  }

  DataFileAccess file;
  ExtentScan scan;
  Extents extents{};
  DataPair currentPair{};
  KeyWaitPicture picture;
  LineFacts facts;
};

TEST(RenderPlot, DrawsEveryPairInFileOrderThenClearsAfterTheKey) {
  PlotRig rig;
  EXPECT_EQ(rig.plot("0 0\r\n639 479\r\n100 200\r\n"), 0);
  EXPECT_EQ(rig.picture.shownInMode, 0x12);
  EXPECT_TRUE(samePixels(rig.picture.pixels, expectedPicture({{0, 479}, {639, 0}, {100, 279}})));
  EXPECT_FALSE(rig.vga().anyLit());
  EXPECT_EQ(rig.surface.pen().pixelX, 320);
  EXPECT_EQ(rig.surface.pen().pixelY, 240);
  EXPECT_FALSE(rig.file.isOpen());
}

// Many pairs, with runs of the same pair and of pairs on the same pixel, and
// pairs on the screen's edges and corners, whose markers are cut: the
// extents 0..639 by 0..479 make each pair (x, y) the pixel (x, 479 - y).
TEST(RenderPlot, RepeatedAndEdgePairsGiveThePictureOfTheDrawingRules) {
  std::string content = "0 0\r\n639 479\r\n";
  std::vector<Pixel> centres{{0, 479}, {639, 0}};
  std::uint32_t seed = 99;
  const auto next = [&seed](std::uint32_t count) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % count);
  };
  const int columns[] = {0, 1, 2, 637, 638, 639};
  const int rows[] = {0, 1, 2, 477, 478, 479};
  for (int i = 0; i < 400; ++i) {
    int x = next(640);
    int y = next(480);
    if (next(4) == 0) x = columns[next(6)];
    if (next(4) == 0) y = rows[next(6)];
    if (next(3) == 0) {
      x = centres.back().first;
      y = 479 - centres.back().second;
    }
    // A quarter more lands on the same pixel; never beyond the extents.
    const char* fraction = x < 639 && next(2) ? ".25" : "";
    content += std::to_string(x) + fraction + "," + std::to_string(y) + "\r\n";
    centres.push_back({x, 479 - y});
  }
  PlotRig rig;
  EXPECT_EQ(rig.plot(content), 0);
  EXPECT_TRUE(samePixels(rig.picture.pixels, expectedPicture(centres)));
}

TEST(RenderPlot, LinesWithoutSeparatorAreSkippedWithoutBreakingTheChain) {
  PlotRig rig;
  EXPECT_EQ(rig.plot("0 0\r\nnothing\r\n\r\n639 479\r\n"), 0);
  EXPECT_TRUE(samePixels(rig.picture.pixels, expectedPicture({{0, 479}, {639, 0}})));
}

// The heading line widens the extents with the pair the run starts with,
// (0, 0), so the window reaches the origin though nothing is drawn there.
TEST(RenderPlot, HeadingBeforeTheDataStretchesTheWindowToTheOrigin) {
  PlotRig rig;
  EXPECT_EQ(rig.plot("Readings\r\n319.5 239.5\r\n639 479\r\n"), 0);
  // (319.5, 239.5) is exactly halfway: 319.5 -> 320 and 479 - 239.5 = 239.5 -> 240.
  EXPECT_TRUE(samePixels(rig.picture.pixels, expectedPicture({{320, 240}, {639, 0}})));
}

TEST(RenderPlot, SeparatorWithoutNumberStopsAfterTheLinesBeforeIt) {
  PlotRig rig;
  EXPECT_EQ(rig.plot("0,0\r\n639,479\r\n300,100\r\n5,\r\n600,400\r\n"), 5);
  // The picture is left as it was when the error was raised.
  EXPECT_TRUE(samePixels(rig.litPixels(), expectedPicture({{0, 479}, {639, 0}, {300, 379}})));
  // The x of the failing line had already been stored.
  EXPECT_EQ(rig.currentPair.x, 5.0f);
  EXPECT_EQ(rig.currentPair.y, 100.0f);
}

TEST(RenderPlot, DataBeyondTheStartingExtentsKeepsTheirBound) {
  // Every x exceeds 32767, the starting lower bound, which stays the window's
  // left edge: the drawing begins well inside the screen.
  PlotRig rig;
  EXPECT_EQ(rig.plot("40000 0\r\n50000 1\r\n"), 0);
  const int firstColumn = rig.picture.pixels.begin()->first;
  // (40000 - 32767) x 639 / 17233 = 268.2: the marker's leftmost column is 266.
  EXPECT_EQ(firstColumn, 266);
}

TEST(RenderPlot, EmptyFileDrawsNothing) {
  PlotRig rig;
  EXPECT_EQ(rig.plot(""), 0);
  EXPECT_EQ(rig.picture.shownInMode, 0x12);
  EXPECT_TRUE(rig.picture.pixels.empty());
}

TEST(RenderPlot, WindowWithoutAreaRaisesErrorFiveBeforeOpeningTheFile) {
  PlotRig rig;
  EXPECT_EQ(rig.plot("2 3\r\n2 7\r\n"), 5);
  EXPECT_FALSE(rig.file.isOpen());
  EXPECT_FALSE(rig.vga().anyLit());
}

// What the plotting pass notes: the line that stopped it and why, or no line
// when it stopped before the file was read.
TEST(RenderPlot, NotesWhereItStopped) {
  struct Row {
    const char* name;
    std::string content;
    std::uint64_t line;
    bool reachedEnd;
    LineFault fault;
    std::string quoted;
  };
  const std::vector<Row> rows{
      {"a complete drawing", "0 0\r\nnothing\r\n1 1\r\n", 3, true, LineFault::none, ""},
      {"a separator without a number", "0 0\r\n1 1\r\n\r\n  5, \r\n2 2\r\n", 4, false,
       LineFault::noNumberAfterSeparator, "5,"},
      {"a window without area", "2 3\r\n2 7\r\n", 0, false, LineFault::none, ""},
  };
  for (const Row& row : rows) {
    PlotRig rig;
    rig.plot(row.content);
    const LineFacts& facts = rig.facts;
    EXPECT_EQ(facts.lineNumber, row.line) << row.name;
    EXPECT_EQ(facts.reachedEnd, row.reachedEnd) << row.name;
    EXPECT_EQ(facts.fault, row.fault) << row.name;
    EXPECT_EQ(facts.faultText.text(), row.quoted) << row.name;
    EXPECT_EQ(facts.linesWithoutPair, 0u) << row.name << ": only the first pass counts them";
  }
}

}  // namespace
}  // namespace pairplot::testing
