/*
 * Claims the vector route only if AVX2, BMI1 and BMI2 are all present; other builds keep the
 * default, false.
 */
#include "platform/processor_features.hpp"

namespace pairplot {

ProcessorFeatures ProcessorFeatures::ofThisProcessor() {
  ProcessorFeatures features;
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  features.avx2WithBmi = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                         __builtin_cpu_supports("bmi2");
#endif
  return features;
}

}  // namespace pairplot
