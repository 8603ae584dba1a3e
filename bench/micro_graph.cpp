// Drawing on the graphics surface: single pixels, rasterised line segments,
// whole lineTo calls (mapping, clipping and rasterising) between scattered
// points, the radius-2 marker circles of the plot, and each pair's line and
// marker as the plot draws them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/pair_shapes.hpp"
#include "core/console.hpp"
#include "graph/circle.hpp"
#include "graph/graphics_surface.hpp"
#include "graph/lines.hpp"
#include "graph/marker_drawer.hpp"
#include "host/none_presenter.hpp"
#include "platform/environment.hpp"
#include "platform/vga.hpp"
#include "platform/video_bios.hpp"

namespace {

using pairplot::bench::SplitMix64;

// The graphics mode on the in-memory display, with the world window of the
// benchmark data: x 0..10000, y -5000..5000.
struct GraphicsPc {
  GraphicsPc() {
    console.openConsole();
    surface.setDisplayMode(12);
    surface.setWorldWindow(pairplot::extendedFromInteger(0), pairplot::extendedFromInteger(-5000),
                           pairplot::extendedFromInteger(10000),
                           pairplot::extendedFromInteger(5000));
  }
  pairplot::VideoBios video{pairplot::noneDisplayStart()};
  pairplot::Console console{video};
  pairplot::ErrorState errors;
  pairplot::Environment environment;
  pairplot::GraphicsSurface surface{video, console, errors, environment};
};

// A data point: two singles.
struct WorldPoint {
  float x, y;
  pairplot::ExtendedReal extendedX() const { return pairplot::extendedFromSingle(x); }
  pairplot::ExtendedReal extendedY() const { return pairplot::extendedFromSingle(y); }
};

// Uniform points over the whole window, as the scatter data has them.
std::vector<WorldPoint> scatterPoints(std::size_t count) {
  std::vector<WorldPoint> points;
  pairplot::bench::generatePairs(pairplot::bench::Shape::scatter, count,
                                 pairplot::bench::defaultSeed, [&](double x, double y) {
                                   points.push_back({static_cast<float>(x), static_cast<float>(y)});
                                 });
  return points;
}

void setPixelScattered(benchmark::State& state) {
  pairplot::Vga vga;
  SplitMix64 random(pairplot::bench::defaultSeed);
  std::vector<std::pair<int, int>> pixels(4096);
  for (auto& [x, y] : pixels) {
    x = static_cast<int>(random.next() % pairplot::Vga::width);
    y = static_cast<int>(random.next() % pairplot::Vga::height);
  }
  benchmark::DoNotOptimize(&vga);
  for (auto _ : state) {
    for (const auto& [x, y] : pixels) vga.setPixel(x, y, 15);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

// Random on-screen segments straight into drawLineSegment; items are pixels.
void drawLineSegmentScattered(benchmark::State& state) {
  pairplot::Vga vga;
  SplitMix64 random(pairplot::bench::defaultSeed);
  std::vector<pairplot::PixelSegment> segments(1024);
  std::int64_t pixels = 0;
  for (auto& s : segments) {
    s = {static_cast<std::int16_t>(random.next() % 640),
         static_cast<std::int16_t>(random.next() % 480),
         static_cast<std::int16_t>(random.next() % 640),
         static_cast<std::int16_t>(random.next() % 480)};
    pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  }
  benchmark::DoNotOptimize(&vga);
  for (auto _ : state) {
    for (const auto& s : segments) pairplot::drawLineSegment(vga, s, 15);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

// The same, one kind of slope at a time: steep (one pixel a row), between
// the diagonal and a slope of 1/2, and flat (runs of two pixels or more).
// Items are pixels.
void drawLineSegmentBySlope(benchmark::State& state) {
  pairplot::Vga vga;
  SplitMix64 random(pairplot::bench::defaultSeed);
  std::vector<pairplot::PixelSegment> segments;
  std::int64_t pixels = 0;
  while (segments.size() < 1024) {
    const pairplot::PixelSegment s{static_cast<std::int16_t>(random.next() % 640),
                                   static_cast<std::int16_t>(random.next() % 480),
                                   static_cast<std::int16_t>(random.next() % 640),
                                   static_cast<std::int16_t>(random.next() % 480)};
    const int dx = std::abs(s.x2 - s.x1);
    const int dy = std::abs(s.y2 - s.y1);
    const int kind = dx < dy ? 0 : (2 * dy > dx ? 1 : 2);
    if (kind != state.range(0)) continue;
    segments.push_back(s);
    pixels += std::max(dx, dy) + 1;
  }
  benchmark::DoNotOptimize(&vga);
  for (auto _ : state) {
    for (const auto& s : segments) pairplot::drawLineSegment(vga, s, 15);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

// lineTo from point to point of the scatter data; items are lines.
void lineToScattered(benchmark::State& state) {
  GraphicsPc pc;
  const std::vector<WorldPoint> points = scatterPoints(1024);
  for (auto _ : state) {
    for (const WorldPoint& p : points) pairplot::lineTo(pc.surface, p.extendedX(), p.extendedY());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

// The plot's markers: radius 2 pixels (a world radius of 2 / yScale).
void drawCircleMarkers(benchmark::State& state) {
  GraphicsPc pc;
  const std::vector<WorldPoint> points = scatterPoints(1024);
  const pairplot::ExtendedReal radius =
      pairplot::extendedFromInteger(2) / pairplot::extendedFromSingle(pc.surface.window().yScale);
  for (auto _ : state) {
    for (const WorldPoint& p : points)
      pairplot::drawCircle(pc.surface, p.extendedX(), p.extendedY(), radius);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

// Each pair's line and marker as the plot draws them, through the marker
// drawer; items are pairs. A dense series (the first points of a million,
// most of them on the pixel of the one before) and the scatter data.
void markerDrawerPairs(benchmark::State& state) {
  GraphicsPc pc;
  std::vector<WorldPoint> points;
  if (state.range(0) == 0) {
    pairplot::bench::generatePairs(
        pairplot::bench::Shape::series, 1000000, pairplot::bench::defaultSeed,
        [&](double x, double y) {
          if (points.size() < 4096) {
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
          }
        });
  } else {
    points = scatterPoints(1024);
  }
  const pairplot::ExtendedReal radius =
      pairplot::extendedFromInteger(2) / pairplot::extendedFromSingle(pc.surface.window().yScale);
  pairplot::MarkerDrawer marker(pc.surface, radius);
  for (auto _ : state) {
    for (const WorldPoint& p : points) marker.lineAndCircleTo(p.x, p.y);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

// A large circle, to see the cost per pixel of the rasteriser itself.
void drawCircleRadius200(benchmark::State& state) {
  GraphicsPc pc;
  const pairplot::ExtendedReal radius =
      pairplot::extendedFromInteger(200) / pairplot::extendedFromSingle(pc.surface.window().yScale);
  for (auto _ : state) {
    pairplot::drawCircle(pc.surface, pairplot::extendedFromInteger(5000),
                         pairplot::extendedFromInteger(0), radius);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(setPixelScattered);
BENCHMARK(drawLineSegmentScattered);
BENCHMARK(drawLineSegmentBySlope)->ArgName("steep0_mid1_flat2")->DenseRange(0, 2);
BENCHMARK(lineToScattered);
BENCHMARK(drawCircleMarkers);
BENCHMARK(markerDrawerPairs)->ArgName("series0_scatter1")->DenseRange(0, 1);
BENCHMARK(drawCircleRadius200);

}  // namespace
