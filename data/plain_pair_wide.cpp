#include "data/plain_pair_wide.hpp"

#if PAIRPLOT_WIDE_PAIRS

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "data/byte_blocks.hpp"
#include "data/plain_decimal.hpp"

// Every function here is compiled for AVX2 and BMI2, and runs only where
// the processor has them (PairRoute::wide).
#define PAIRPLOT_WIDE_TARGET __attribute__((target("avx2,bmi,bmi2")))

namespace pairplot {

namespace {

// For each count k of digits before the point (0 to 15): the shuffle that
// keeps the first k bytes and moves the rest down one, over the point.
constexpr std::array<std::array<std::int8_t, 16>, 16> passOverPoint = [] {
  std::array<std::array<std::int8_t, 16>, 16> shuffles{};
  for (int k = 0; k < 16; ++k) {
    for (int i = 0; i < 16; ++i) {
      shuffles[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
          static_cast<std::int8_t>(i < k ? i : (i < 15 ? i + 1 : -1));
    }
  }
  return shuffles;
}();

// The line's bytes, a bit a byte, for the classes the split and the plain
// decimal form look at; bytes past the line's end are in none. Kept in 64
// bits, so that shifting one by a position up to 33 is sound.
struct WideClasses {
  std::uint64_t digits, points, minus, separators;
};

// The bits of the bytes in `lanes` that lie in the line.
PAIRPLOT_WIDE_TARGET inline std::uint64_t lineBits(__m256i lanes, std::uint32_t inLine) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes)) & inLine};
}

PAIRPLOT_WIDE_TARGET inline WideClasses classesOfLine(const char* line, std::size_t size) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
  const std::uint32_t inLine = _bzhi_u32(~0u, static_cast<unsigned>(size));
  const __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
  const __m256i digits = _mm256_cmpeq_epi8(_mm256_min_epu8(values, _mm256_set1_epi8(9)), values);
  const __m256i points = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('.'));
  const __m256i minus = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-'));
  const __m256i separators =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','))),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
  return {lineBits(digits, inLine), lineBits(points, inLine), lineBits(minus, inLine),
          lineBits(separators, inLine)};
}

// The plain decimal from byte `at` of the line (after a plus sign there when
// `plus`), its text ending at byte `end`, stored into `destination`; false,
// with nothing stored, where the text is not of that form or the double
// route is not sure. As storePlainNumberAt (data/plain_decimal.hpp) reads it.
PAIRPLOT_WIDE_TARGET inline bool storeNumberAt(const char* line, const WideClasses& classes,
                                               unsigned at, unsigned plus, unsigned end,
                                               float& destination) {
  const unsigned negative = (classes.minus >> at) & 1u;
  const unsigned from = at + negative + plus;
  // No byte of the line after its text is taken: the text ends at the
  // separator (no digit and no point) or at the line's end.
  const std::uint64_t digits = classes.digits >> from;
  const auto integerDigits = static_cast<unsigned>(_tzcnt_u64(~digits));
  const unsigned point = (classes.points >> (from + integerDigits)) & 1u;
  const unsigned fractionStart = integerDigits + point;
  const unsigned fractionDigits =
      point != 0 ? static_cast<unsigned>(_tzcnt_u64(~(digits >> fractionStart))) : 0;
  const unsigned length = fractionStart + fractionDigits;
  const unsigned count = integerDigits + fractionDigits;
  if (length >= 16 || count == 0) return false;
  if (from + length < end) {
    const unsigned terminator = static_cast<unsigned char>(line[from + length]) | 0x20u;
    if (terminator == 'e' || terminator == 'd') return false;
  }
  // The digits, first at byte 0, with the point passed over and zeros after
  // the last: pairs, fours and eights combined by multiply-adds.
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + from));
  const __m128i joined = _mm_shuffle_epi8(
      text, _mm_loadu_si128(reinterpret_cast<const __m128i*>(passOverPoint[integerDigits].data())));
  const __m128i values =
      _mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstBytesSet + 16 - count)));
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi16(0x010A));    // 10, 1
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));    // 100, 1
  const __m128i packed = _mm_packus_epi32(fours, fours);                      // each < 10^4
  const __m128i eights = _mm_madd_epi16(packed, _mm_set1_epi32(0x00012710));  // 10^4, 1
  const auto halves = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  const std::uint64_t sixteenDigits = (halves & 0xFFFFFFFFu) * 100000000u + (halves >> 32);
  return sixteenDigits != 0 &&
         plain_decimal::storeDoubleProduct(sixteenDigits, 16 - static_cast<int>(integerDigits),
                                           negative != 0, destination);
}

}  // namespace

PAIRPLOT_WIDE_TARGET bool storePlainPairWide(const char* line, std::size_t size, float& x,
                                             float& y) {
  if (size > 32) return false;
  const WideClasses classes = classesOfLine(line, size);
  if (classes.separators == 0) return false;
  const auto separator = static_cast<unsigned>(_tzcnt_u64(classes.separators));
  const std::uint64_t starts =
      (classes.digits | classes.points | classes.minus) >> separator << separator;
  if (starts == 0) return false;
  // A plus sign can stand only before x: the number start of y is a minus
  // sign, a digit or a point.
  const unsigned plus = line[0] == '+' ? 1u : 0u;
  float storedX = 0.0f;
  float storedY = 0.0f;
  if (!storeNumberAt(line, classes, 0, plus, separator, storedX) ||
      !storeNumberAt(line, classes, static_cast<unsigned>(_tzcnt_u64(starts)), 0,
                     static_cast<unsigned>(size), storedY)) {
    return false;
  }
  x = storedX;
  y = storedY;
  return true;
}

}  // namespace pairplot

#endif
