#pragma once
// The double route for both numbers of a data line (storePlainPair,
// data/pair_extraction.hpp) on processors with AVX2 and BMI2, which most
// x86-64 processors of the last ten years have: the same classification of
// the line, split and conversion, but with the whole line classified by one
// comparison a class, the point passed over by one shuffle and the digits
// combined by three multiply-adds. It takes and refuses exactly the lines the
// block route takes and refuses, and stores the same bits.
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
#define PAIRPLOT_WIDE_PAIRS 1
#else
#define PAIRPLOT_WIDE_PAIRS 0
#endif

namespace pairplot {

#if PAIRPLOT_WIDE_PAIRS

// What storePlainPair does for the line of `size` bytes at `line`, which must
// be followed by 32 readable bytes: x and y stored and true, or nothing
// stored and false. Only on a processor with AVX2, BMI1 and BMI2
// (ProcessorFeatures::avx2WithBmi).
bool storePlainPairWide(const char* line, std::size_t size, float& x, float& y);

#else

inline bool storePlainPairWide(const char*, std::size_t, float&, float&) { return false; }

#endif

}  // namespace pairplot
