// How much the software extended real costs against the x87: the arithmetic
// of converting one number text (a decimal mantissa scaled by a power of ten
// built from the fixed table of powers, then rounded to a single and checked
// against the single overflow threshold), with each type.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/number_text.hpp"
#include "platform/extended_real.hpp"
#include "platform/soft_extended_real.hpp"

namespace pairplot {
namespace {

struct Software {
  using Real = SoftExtendedReal;
  static Real fromUnsigned(std::uint64_t value) { return Real::fromUnsigned(value); }
  static float toSingle(Real value) { return value.toSingle(); }
  static bool overflowsSingle(Real value) { return value.overflowsSingle(); }
  static Real fromSingle(float value) { return Real::fromSingle(value); }
  static std::int16_t toPixel(Real value) { return value.roundHalfEvenToInt16().value_or(0); }
};

#if LDBL_MANT_DIG == 64
struct Hardware {
  using Real = long double;
  static Real fromUnsigned(std::uint64_t value) { return static_cast<Real>(value); }
  static float toSingle(Real value) { return static_cast<float>(value); }
  static bool overflowsSingle(Real value) {
    constexpr Real threshold = 0x1p128L - 0x1p103L;
    return value >= threshold || value <= -threshold;
  }
  static Real fromSingle(float value) { return static_cast<Real>(value); }
  static std::int16_t toPixel(Real value) {
    if (!(value >= -32768.5L && value < 32767.5L)) return 0;
    return static_cast<std::int16_t>(std::lrint(value));
  }
};
#endif

// One decimal number as the reader leaves it: mantissa and power of ten.
struct Scaled {
  std::uint64_t mantissa;
  int powerOfTen;
};

// Numbers like those of data files: 1 to 18 digits, mostly small exponents,
// now and then an extreme one.
std::vector<Scaled> sampleNumbers() {
  std::mt19937_64 random(42);
  std::vector<Scaled> numbers;
  for (int i = 0; i < 4096; ++i) {
    const int digits = std::uniform_int_distribution<int>(1, 18)(random);
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const std::uint64_t mantissa =
        std::uniform_int_distribution<std::uint64_t>(1, limit - 1)(random);
    int power = std::uniform_int_distribution<int>(-24, 6)(random) - (digits - 1);
    if (i % 64 == 0) power = std::uniform_int_distribution<int>(-4950, 4900)(random);
    numbers.push_back({mantissa, power});
  }
  return numbers;
}

template <class Type>
class Converter {
 public:
  using Real = typename Type::Real;

  Converter() {
    std::uint64_t small = 1;
    for (Real& power : smallPowers_) {
      power = Type::fromUnsigned(small);
      small *= 10;
    }
    // 10^8, 10^16, 10^32, ... by repeated squaring: the timing depends only
    // on the magnitudes.
    Real large = Type::fromUnsigned(100000000);
    for (Real& power : largePowers_) {
      power = large;
      large = large * large;
    }
  }

  Real powerOfTen(int n) const {
    Real r = Type::fromUnsigned(1);
    if (n > 4096) {
      r = largePowers_[9];
      n -= 4096;
    }
    Real t = smallPowers_[n % 8];
    for (int b = 0, m = n / 8; m != 0; ++b, m >>= 1) {
      if ((m & 1) != 0) t = t * largePowers_[b];
    }
    return r * t;
  }

  // The single that the number ends as, or 0 when it would overflow.
  float convert(const Scaled& number) const {
    const Real mantissa = Type::fromUnsigned(number.mantissa);
    Real value = mantissa;
    if (number.powerOfTen > 0) value = mantissa * powerOfTen(number.powerOfTen);
    if (number.powerOfTen < 0) value = mantissa / powerOfTen(-number.powerOfTen);
    return Type::overflowsSingle(value) ? 0.0f : Type::toSingle(value);
  }

 private:
  Real smallPowers_[8];
  Real largePowers_[10];
};

template <class Type>
void BM_ConvertNumber(benchmark::State& state) {
  const std::vector<Scaled> numbers = sampleNumbers();
  const Converter<Type> converter;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(converter.convert(numbers[next]));
    next = (next + 1) % numbers.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The program's own conversion and store, text to single, with the type this
// build chose: compare the figure of a default build with that of a build
// with PAIRPLOT_SOFT_EXTENDED.
void BM_ProgramConversion(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const Scaled& number : sampleNumbers()) {
    std::string text = std::to_string(number.mantissa);
    text += 'E';
    text += std::to_string(number.powerOfTen);
    texts.push_back(text);
  }
  ErrorState errors;
  float stored = 0.0f;
  std::size_t next = 0;
  for (auto _ : state) {
    storeSingle(errors, convertNumber(texts[next]), stored);
    benchmark::DoNotOptimize(stored);
    next = (next + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(extendedRealIsSoftware ? "software ExtendedReal" : "x87 ExtendedReal");
}
BENCHMARK(BM_ProgramConversion)->Name("ProgramConversion");

// The window mapping of one data point: (x - xLow) x xScale and
// 479 - (y - yLow) x yScale, each rounded to a pixel.
template <class Type>
void BM_WorldToPixel(benchmark::State& state) {
  using Real = typename Type::Real;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  std::vector<float> points(4096);
  for (float& point : points) point = coordinate(random);
  const Real xLow = Type::fromSingle(-1000.0f);
  const Real xScale = Type::fromSingle(639.0f / 2000.0f);
  const Real yScale = Type::fromSingle(479.0f / 2000.0f);
  const Real top = Type::fromUnsigned(479);
  std::size_t next = 0;
  for (auto _ : state) {
    const Real x = Type::fromSingle(points[next]);
    const Real y = Type::fromSingle(points[next + 1]);
    benchmark::DoNotOptimize(Type::toPixel((x - xLow) * xScale));
    benchmark::DoNotOptimize(Type::toPixel(top - (y - xLow) * yScale));
    next = (next + 2) % points.size();
  }
  state.SetItemsProcessed(state.iterations());
}

#if LDBL_MANT_DIG == 64
BENCHMARK(BM_ConvertNumber<Hardware>)->Name("ConvertNumber/x87");
#endif
BENCHMARK(BM_ConvertNumber<Software>)->Name("ConvertNumber/software");
#if LDBL_MANT_DIG == 64
BENCHMARK(BM_WorldToPixel<Hardware>)->Name("WorldToPixel/x87");
#endif
BENCHMARK(BM_WorldToPixel<Software>)->Name("WorldToPixel/software");

}  // namespace
}  // namespace pairplot

BENCHMARK_MAIN();
