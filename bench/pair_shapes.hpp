#pragma once
// The two shapes of benchmark data, shared by the data generator and the
// micro-benchmarks so both measure the same kind of numbers. The random
// numbers come from a fixed-seed SplitMix64 generator and the numbers are
// printed with 7 significant digits (the precision of a single) through
// std::to_chars, whose output depends neither on the locale nor on the C
// library: the same seed gives the same bytes on every machine.
//
// series:  x rises by a fixed step from 0 to 10000, y is the sum of two slow
//          sine waves with a little noise: consecutive points lie a pixel or
//          less apart, so the segments are short.
// scatter: x uniform in [0, 10000), y uniform in [-5000, 5000): consecutive
//          points are joined by long lines across the whole picture.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace pairplot::bench {

inline constexpr std::uint64_t defaultSeed = 20261222;

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), 53 random bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

 private:
  std::uint64_t state_;
};

enum class Shape { series, scatter };

// Calls pair(x, y) for each of `lines` points of the shape.
template <typename OnPair>
void generatePairs(Shape shape, std::uint64_t lines, std::uint64_t seed, OnPair&& pair) {
  constexpr double twoPi = 6.283185307179586;
  SplitMix64 random(seed);
  if (shape == Shape::series) {
    const double step = lines > 1 ? 10000.0 / static_cast<double>(lines - 1) : 1.0;
    for (std::uint64_t i = 0; i < lines; ++i) {
      const double x = static_cast<double>(i) * step;
      const double noise = (random.unit() - 0.5) * 2.0;
      pair(x, 1000.0 * std::sin(twoPi * x / 2500.0) + 300.0 * std::sin(twoPi * x / 310.0) + noise);
    }
  } else {
    for (std::uint64_t i = 0; i < lines; ++i) {
      const double x = random.unit() * 10000.0;
      const double y = random.unit() * 10000.0 - 5000.0;
      pair(x, y);
    }
  }
}

// 7 significant digits, as printf's %.7g would print them.
inline void appendNumber(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  out.append(text, result.ptr);
}

// One data line: the two numbers, a blank between them, CR LF at the end.
inline void appendLine(std::string& out, double x, double y) {
  appendNumber(out, x);
  out.push_back(' ');
  appendNumber(out, y);
  out.append("\r\n");
}

// A whole data file in memory.
inline std::string dataFileText(Shape shape, std::uint64_t lines,
                                std::uint64_t seed = defaultSeed) {
  std::string text;
  text.reserve(lines * 20);
  generatePairs(shape, lines, seed, [&](double x, double y) { appendLine(text, x, y); });
  return text;
}

}  // namespace pairplot::bench
