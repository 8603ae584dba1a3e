// Number conversion on the texts the data files hold: 7 significant digits,
// as the generator prints them. strtof on the same texts is the yardstick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/pair_shapes.hpp"
#include "core/errors.hpp"
#include "data/number_text.hpp"

namespace {

using pairplot::bench::Shape;

// Both numbers of the first 4096 lines of a shape, each its own string.
std::vector<std::string> numberTexts(Shape shape) {
  std::vector<std::string> texts;
  // The 2048 pairs give 4096 texts, x and y by turns. In the series the step is 10000 / 2047, so x
  // runs "0", "4.885198" and on: nearly all the texts carry the full digits rather than short
  // round numbers.
  pairplot::bench::generatePairs(shape, 2048, pairplot::bench::defaultSeed,
                                 [&](double x, double y) {
                                   // emplace_back returns the new empty string, so the number is
                                   // printed straight into its place in the vector.
                                   pairplot::bench::appendNumber(texts.emplace_back(), x);
                                   pairplot::bench::appendNumber(texts.emplace_back(), y);
                                 });
  return texts;
}

void convertAndStore(benchmark::State& state, Shape shape) {
  // Built before the timed loop, so generating and printing the numbers is not measured.
  const std::vector<std::string> texts = numberTexts(shape);
  pairplot::ErrorState errors;
  float destination = 0.0f;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // The qualified name calls the library's conversion; unqualified, it would name this
      // benchmark.
      pairplot::convertAndStore(errors, text, destination);
      // Makes the compiler treat each stored value as used; otherwise it could drop stores that
      // the next text overwrites.
      benchmark::DoNotOptimize(destination);
    }
  }
  // Items are single numbers, not pairs: 4096 for each iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

// The same texts as the data file's lines hold them, in padded storage.
void convertAndStorePadded(benchmark::State& state, Shape shape) {
  const std::vector<std::string> texts = numberTexts(shape);
  // One string for each text, sized up front. The vector never grows afterwards, so the strings
  // handed to copiedInto stay at the same address throughout the timed loop.
  std::vector<std::string> storage(texts.size());
  std::vector<pairplot::PaddedText> padded;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    padded.push_back(pairplot::PaddedText::copiedInto(storage[i], texts[i]));
  }
  pairplot::ErrorState errors;
  float destination = 0.0f;
  for (auto _ : state) {
    for (const pairplot::PaddedText& text : padded) {
      pairplot::convertAndStore(errors, text, destination);
      benchmark::DoNotOptimize(destination);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(padded.size()));
}

void strtofOnSameTexts(benchmark::State& state, Shape shape) {
  const std::vector<std::string> texts = numberTexts(shape);
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // c_str() supplies the terminating NUL that strtof needs to find the end. No end pointer is
      // asked for, since each text is one whole number.
      float value = std::strtof(text.c_str(), nullptr);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

// The shape is passed as the extra argument, and the middle name tells the runs apart in the
// report, as in convertAndStore/series.
BENCHMARK_CAPTURE(convertAndStore, series, Shape::series);
BENCHMARK_CAPTURE(convertAndStore, scatter, Shape::scatter);
BENCHMARK_CAPTURE(convertAndStorePadded, series, Shape::series);
BENCHMARK_CAPTURE(convertAndStorePadded, scatter, Shape::scatter);
BENCHMARK_CAPTURE(strtofOnSameTexts, series, Shape::series);
BENCHMARK_CAPTURE(strtofOnSameTexts, scatter, Shape::scatter);

}  // namespace
