#pragma once
// A fresh stand-in PC with its console, error state and graphics surface, and
// helpers to read the picture back as a set of lit pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/console.hpp"
#include "core/errors.hpp"
#include "graph/graphics_surface.hpp"
#include "tests/support/raised_error.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::testing {

using Pixel = std::pair<int, int>;  // (x, y), y downwards
using PixelSet = std::set<Pixel>;

struct SurfaceRig {
  explicit SurfaceRig(std::map<std::string, std::string, std::less<>> environment = {},
                      DisplayStart start = noneDisplayStart())
      : pc(std::make_unique<TestPc>("", start, std::move(environment))),
        console(pc->pc.video),
        surface(pc->pc.video, console, errors, pc->pc.environment) {
    console.openConsole();
  }

  void graphics() { surface.setDisplayMode(12); }
  const Vga& vga() const { return pc->pc.video.vga(); }

  // Every pixel whose colour is not 0; byte columns dark in every plane are
  // passed over whole.
  PixelSet litPixels() const {
    PixelSet lit;
    for (int y = 0; y < Vga::height; ++y) {
      for (int column = 0; column < Vga::bytesPerRow; ++column) {
        unsigned bits = 0;
        for (int plane = 0; plane < Vga::planeCount; ++plane)
          bits |= vga().planeByte(plane, y, column);
        if (bits == 0) continue;
        for (int x = column * 8; x < column * 8 + 8; ++x) {
          if (vga().pixel(x, y) != 0) lit.insert({x, y});
        }
      }
    }
    return lit;
  }

  std::unique_ptr<TestPc> pc;
  ErrorState errors;
  Console console;
  GraphicsSurface surface;
};

// Two sets of lit pixels compared; a failure names the first pixels that
// differ in row order, lit or dark where the other was expected, and how
// many differ in all (a set printed whole would be cut at 32 entries).
inline ::testing::AssertionResult samePixels(const PixelSet& actual, const PixelSet& expected) {
  const auto byRows = [](Pixel a, Pixel b) {
    return std::pair{a.second, a.first} < std::pair{b.second, b.first};
  };
  std::set<Pixel, decltype(byRows)> differing(byRows);
  for (const Pixel& p : actual) {
    if (!expected.contains(p)) differing.insert(p);
  }
  for (const Pixel& p : expected) {
    if (!actual.contains(p)) differing.insert(p);
  }
  if (differing.empty()) return ::testing::AssertionSuccess();
  constexpr std::size_t shown = 12;
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << differing.size() << " pixels differ; the first " << std::min(differing.size(), shown)
          << ", row by row:";
  std::size_t count = 0;
  for (const Pixel& p : differing) {
    if (++count > shown) break;
    failure << "\n  (" << p.first << ", " << p.second << ") is "
            << (actual.contains(p) ? "lit where dark" : "dark where lit") << " is expected";
  }
  return failure;
}

inline ExtendedReal real(int value) { return extendedFromInteger(value); }
inline ExtendedReal real(float value) { return extendedFromSingle(value); }

}  // namespace pairplot::testing
