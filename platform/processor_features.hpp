#pragma once
// What the processor the program runs on can do beyond what the build
// assumes of every processor of its kind, asked once when the program
// starts and handed to the routes that can use it. A default value claims
// nothing: every route then takes its form for any processor.
namespace pairplot {

struct ProcessorFeatures {
  // 256-bit integer vectors (AVX2) with the bit-field instructions BMI1 and
  // BMI2, which the wide form of the pair route needs together.
  bool avx2WithBmi = false;

  // Asks this processor. Call it once, at start: the answer is for the run.
  static ProcessorFeatures ofThisProcessor();
};

}  // namespace pairplot
