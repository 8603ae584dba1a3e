// Whole runs of the real binary on the in-memory display: the picture as the
// snapshot holds it when the program waits for its key, and the text screen
// left at the end.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/graph/expected_picture.hpp"
#include "tests/support/picture_difference.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_EXAMPLES
#error "PAIRPLOT_EXAMPLES must name the examples folder"
#endif

namespace pairplot::testing {
namespace {

const std::vector<std::string> formatScreen{"Pairplotter version 1.0", "",
                                            "Error - File format is invalid",
                                            "Type PAIRPLT /? for more information"};

WholeRun runOn(const std::string& content, std::map<std::string, std::string> environment = {}) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  writeFile(options.workingDirectory + "/data.dat", content);
  options.arguments = {"data.dat"};
  options.environment = std::move(environment);
  return runPairplot(options);
}

WholeRun runOnExample(const std::string& name) {
  WholeRunOptions options;
  options.arguments = {std::string(PAIRPLOT_EXAMPLES) + "/" + name};
  return runPairplot(options);
}

// The snapshot's colour indices, row by row.
std::vector<std::uint8_t> snapshotIndices(const WholeRun& run) {
  const std::string bytes = readWholeFile(run.snapshotPath);
  const std::vector<std::uint8_t> png(bytes.begin(), bytes.end());
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices = decodePngIndices(png, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  return indices;
}

// The picture of the pixels in bright white on black.
std::vector<std::uint8_t> whiteOnBlack(const PixelSet& pixels) {
  std::vector<std::uint8_t> indices(640 * 480, 0);
  for (const auto& [x, y] : pixels) indices[static_cast<std::size_t>(y * 640 + x)] = 15;
  return indices;
}

// The snapshot's lit pixels; every one must be bright white.
PixelSet snapshotPixels(const WholeRun& run) {
  const std::vector<std::uint8_t> indices = snapshotIndices(run);
  PixelSet lit;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] == 0) continue;
    EXPECT_EQ(indices[i], 15) << "pixel " << i % 640 << "," << i / 640;
    lit.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
  }
  return lit;
}

bool screenIsEmpty(const WholeRun& run) {
  for (const std::string& row : run.screen) {
    if (!row.empty()) return false;
  }
  return true;
}

std::vector<std::string> topRows(const WholeRun& run, std::size_t count) {
  std::vector<std::string> rows(
      run.screen.begin(),
      run.screen.begin() + static_cast<std::ptrdiff_t>(std::min(count, run.screen.size())));
  return rows;
}

// With the extents 0..639 and 0..479 both scales are exactly 1: a pair (x, y)
// is the pixel (x, 479 - y), and the marker radius is 2 pixels.
TEST(WholeRun, PictureOfUnitScaleDataMatchesTheDrawingRules) {
  const WholeRun run = runOn(
      "0,0\r\n100,300\r\n400,50\r\n639,479\r\n320,240\r\n321 250\r\n"
      "600\t20\r\n639,0\r\n5,478\r\n");
  ASSERT_EQ(run.exitStatus, 0);
  ASSERT_TRUE(run.snapshotWritten);
  const std::vector<Pixel> centres{{0, 479},   {100, 179}, {400, 429}, {639, 0}, {320, 239},
                                   {321, 229}, {600, 459}, {639, 479}, {5, 1}};
  EXPECT_TRUE(samePicture(snapshotIndices(run), whiteOnBlack(expectedPicture(centres)), 640));
  EXPECT_TRUE(screenIsEmpty(run));
  EXPECT_EQ(run.standardError, "");
}

// Window 0..2 by 0..1: xScale 319.5 and yScale 479, so the pairs are the
// pixels (0, 479), (319.5 -> 320, 0) and (639, 479): the lowest pairs on the
// bottom row, the highest on the top row, the outer ones on the side columns,
// and their markers cut by the screen's edges.
TEST(WholeRun, PairsAtTheExtremesTouchAllFourEdgesWithClippedMarkers) {
  const WholeRun run = runOn("0,0\r\n1,1\r\n2,0\r\n");
  ASSERT_TRUE(run.snapshotWritten);
  EXPECT_TRUE(samePicture(snapshotIndices(run),
                          whiteOnBlack(expectedPicture({{0, 479}, {320, 0}, {639, 479}})), 640));
  const PixelSet lit = snapshotPixels(run);
  const auto touches = [&lit](auto predicate) {
    return std::any_of(lit.begin(), lit.end(), predicate);
  };
  EXPECT_TRUE(touches([](Pixel p) { return p.second == 0; }));
  EXPECT_TRUE(touches([](Pixel p) { return p.second == 479; }));
  EXPECT_TRUE(touches([](Pixel p) { return p.first == 0; }));
  EXPECT_TRUE(touches([](Pixel p) { return p.first == 639; }));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(screenIsEmpty(run));
}

TEST(WholeRun, EmptyFileDrawsNothingAndEndsNormally) {
  const WholeRun run = runOn("");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_TRUE(run.snapshotWritten);
  EXPECT_TRUE(snapshotPixels(run).empty());
  EXPECT_TRUE(screenIsEmpty(run));
  // The screens say nothing; the one line after the run says why.
  EXPECT_EQ(run.standardError, "pairplot: data.dat: holds no data; the graph is empty\n");
}

TEST(WholeRun, DataWithoutAreaGivesTheFormatScreenAfterTheSwitch) {
  const struct {
    const char* name;
    const char* content;
  } cases[] = {
      {"one pair", "3,4\r\n"},
      {"every x the same", "1,2\r\n1,5\r\n1,-3\r\n"},
      {"every y the same", "1,2\r\n4,2\r\n"},
      {"no line with a pair", "heading\r\nmore\r\n"},
  };
  for (const auto& c : cases) {
    const WholeRun run = runOn(c.content);
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(topRows(run, 5), (std::vector<std::string>{formatScreen[0], formatScreen[1],
                                                         formatScreen[2], formatScreen[3], ""}))
        << c.name;
    EXPECT_FALSE(run.snapshotWritten) << c.name;
  }
}

TEST(WholeRun, SeparatorWithoutNumberStopsThePlotWithTheFormatScreen) {
  const WholeRun run = runOn("1,1\r\n2,3\r\n3,2\r\n5,\r\n4,4\r\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(topRows(run, 4), formatScreen);
  EXPECT_FALSE(run.snapshotWritten);
}

bool isReport(const std::string& row, int error, std::string& position) {
  std::smatch match;
  const bool matched = std::regex_match(
      row, match, std::regex("Error " + std::to_string(error) + " at pgm-ctr: ([1-9][0-9]*)"));
  if (matched) position = match[1];
  return matched;
}

TEST(WholeRun, DisplayWithoutGraphicsGivesTheReportAfterTheFirstPass) {
  const WholeRun refused = runOn("1,1\r\n2,3\r\n", {{"CGASNOWCHK", "Y"}});
  EXPECT_EQ(refused.exitStatus, 1);
  ASSERT_GE(refused.screen.size(), 2u);
  EXPECT_EQ(refused.screen[0], "");
  std::string position;
  EXPECT_TRUE(isReport(refused.screen[1], 5, position)) << refused.screen[1];
  EXPECT_FALSE(refused.snapshotWritten);

  // A number too big for a single leaves an overflow pending, which takes
  // the place of the refusal's number; the position stays the refusal's.
  const WholeRun overflowed = runOn("1,1\r\n2,1e39\r\n3,2\r\n", {{"CGASNOWCHK", "Y"}});
  ASSERT_GE(overflowed.screen.size(), 2u);
  std::string overflowPosition;
  EXPECT_TRUE(isReport(overflowed.screen[1], 6, overflowPosition)) << overflowed.screen[1];
  EXPECT_EQ(overflowPosition, position);
}

TEST(WholeRun, NumberTooBigForASingleIsDrawnWithTheKeptValueAndNotReported) {
  // The y of the second line overflows and keeps the first line's y (1).
  const WholeRun run = runOn("0,1\r\n639,1e39\r\n639,480\r\n");
  ASSERT_TRUE(run.snapshotWritten);
  EXPECT_TRUE(samePicture(snapshotIndices(run),
                          whiteOnBlack(expectedPicture({{0, 479}, {639, 479}, {639, 0}})), 640));
  EXPECT_TRUE(screenIsEmpty(run));
}

TEST(WholeRun, ExamplesPlot) {
  for (const char* name : {"sine.dat", "scatter.dat"}) {
    const WholeRun run = runOnExample(name);
    EXPECT_EQ(run.exitStatus, 0) << name;
    ASSERT_TRUE(run.snapshotWritten) << name;
    EXPECT_GT(snapshotPixels(run).size(), 1000u) << name;
    EXPECT_TRUE(screenIsEmpty(run)) << name;
    EXPECT_EQ(run.standardError, "") << name;
  }
  // A one-word title is a line without a pair: reported once by the first
  // pass, passed over by the second.
  const WholeRun titled = runOnExample("monthly.dat");
  EXPECT_EQ(titled.exitStatus, 0);
  EXPECT_EQ(titled.standardError.rfind("Error in data\npairplot: ", 0), 0u);
  EXPECT_TRUE(titled.standardError.ends_with(
      "monthly.dat: line 1 holds no pair (\"Error in data\"): \"Temperatures\"\n"))
      << titled.standardError;
  ASSERT_TRUE(titled.snapshotWritten);
  EXPECT_GT(snapshotPixels(titled).size(), 500u);
  EXPECT_TRUE(screenIsEmpty(titled));
}

// With PAIRPLOT_LINE_ENDS=any a file draws the same whether its lines end
// with LF, CR LF or CR, read in turn or by the threads in parts (the file is
// large enough to be cut); and the same as its CR LF form without the
// setting. Without it, the LF form is one long line.
TEST(WholeRun, AnyLineEndsDrawLfCrLfAndCrFilesAlike) {
  std::string lines;
  for (int i = 0; lines.size() < (3u << 20); ++i) {
    lines += std::to_string(i % 4000) + " " + std::to_string((i % 3001) * 7919 % 3001) + "\n";
  }
  const auto withEnds = [&lines](const std::string& end) {
    std::string content;
    content.reserve(lines.size() * 2);
    for (const char c : lines) {
      if (c == '\n') {
        content += end;
      } else {
        content += c;
      }
    }
    return content;
  };
  const WholeRun reference = runOn(withEnds("\r\n"));
  ASSERT_EQ(reference.exitStatus, 0);
  const std::string picture = readWholeFile(reference.snapshotPath);
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string content = withEnds(end);
    for (const char* threads : {"1", ""}) {
      std::map<std::string, std::string> environment{{"PAIRPLOT_LINE_ENDS", "any"}};
      if (*threads != '\0') environment["PAIRPLOT_THREADS"] = threads;
      const WholeRun run = runOn(content, environment);
      const std::string what = std::string(end[0] == '\n' ? "LF"
                                           : end[1]       ? "CR LF"
                                                          : "CR") +
                               (*threads != '\0' ? ", one thread" : ", all threads");
      EXPECT_EQ(run.exitStatus, 0) << what << ": " << run.standardError;
      EXPECT_EQ(run.standardError, "") << what;
      EXPECT_TRUE(readWholeFile(run.snapshotPath) == picture) << what;
    }
  }
  // A pipe is kept in a file of its own, read by the same rule.
  WholeRunOptions piped;
  piped.workingDirectory = temporaryDirectory();
  writeFile(piped.workingDirectory + "/data.dat", withEnds("\n"));
  piped.launcher = {"/bin/bash", "-c", "cat data.dat | \"$0\" -"};
  piped.environment = {{"PAIRPLOT_LINE_ENDS", "any"}, {"TMPDIR", temporaryDirectory()}};
  const WholeRun pipe = runPairplot(piped);
  EXPECT_EQ(pipe.exitStatus, 0) << pipe.standardError;
  EXPECT_TRUE(readWholeFile(pipe.snapshotPath) == picture) << "an LF pipe";
  const WholeRun lineFeeds = runOn(withEnds("\n"));
  EXPECT_EQ(lineFeeds.exitStatus, 1) << "error 15: one line of 3 MB";
}

}  // namespace
}  // namespace pairplot::testing
