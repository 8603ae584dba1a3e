#pragma once
// Bit masks of the bytes of a 16-byte block that belong to a class: bit i is
// set when byte i does. Scans over padded texts find the first byte of a
// class, or the length of a run, with one load and a bit count instead of a
// test and a branch per byte.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/byte_order.hpp"

#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
#include <emmintrin.h>
#endif

namespace pairplot {

inline constexpr int blockLength = 16;

// Loaded from `count` bytes before the middle (0 <= count <= 16): a block
// whose first `count` bytes are all ones and the rest zero.
alignas(16) inline constexpr char firstBytesSet[32] = {
    '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF',
    '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};

// The bits of the first `count` bytes of a block (all of them from 16 on).
inline std::uint32_t firstBytesMask(std::size_t count) {
  return count >= blockLength ? 0xFFFFu : (std::uint32_t{1} << count) - 1;
}

#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)

namespace byte_blocks_detail {
inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
inline __m128i digits(__m128i bytes) {
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
}
inline std::uint32_t bits(__m128i lanes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
}
}  // namespace byte_blocks_detail

inline std::uint32_t digitBytes(const char* p) {
  using namespace byte_blocks_detail;
  return bits(digits(load(p)));
}
inline std::uint32_t pointBytes(const char* p) {
  using namespace byte_blocks_detail;
  return bits(equal(load(p), '.'));
}
inline std::uint32_t minusBytes(const char* p) {
  using namespace byte_blocks_detail;
  return bits(equal(load(p), '-'));
}
inline std::uint32_t plusBytes(const char* p) {
  using namespace byte_blocks_detail;
  return bits(equal(load(p), '+'));
}
// Blank, comma and tab: what ends the first number of a data line.
inline std::uint32_t separatorBytes(const char* p) {
  using namespace byte_blocks_detail;
  const __m128i bytes = load(p);
  return bits(_mm_or_si128(_mm_or_si128(equal(bytes, ' '), equal(bytes, ',')), equal(bytes, '\t')));
}
// Minus sign, digit and period: what may start the second number.
inline std::uint32_t numberStartBytes(const char* p) {
  using namespace byte_blocks_detail;
  const __m128i bytes = load(p);
  return bits(_mm_or_si128(_mm_or_si128(equal(bytes, '-'), equal(bytes, '.')), digits(bytes)));
}

#else

namespace byte_blocks_detail {
template <typename Test>
std::uint32_t bits(const char* p, Test&& test) {
  std::uint32_t mask = 0;
  for (int i = 0; i < blockLength; ++i) {
    if (test(static_cast<unsigned char>(p[i]))) mask |= std::uint32_t{1} << i;
  }
  return mask;
}
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
}  // namespace byte_blocks_detail

inline std::uint32_t digitBytes(const char* p) {
  return byte_blocks_detail::bits(p, byte_blocks_detail::isDigit);
}
inline std::uint32_t pointBytes(const char* p) {
  return byte_blocks_detail::bits(p, [](unsigned char c) { return c == '.'; });
}
inline std::uint32_t minusBytes(const char* p) {
  return byte_blocks_detail::bits(p, [](unsigned char c) { return c == '-'; });
}
inline std::uint32_t plusBytes(const char* p) {
  return byte_blocks_detail::bits(p, [](unsigned char c) { return c == '+'; });
}
inline std::uint32_t separatorBytes(const char* p) {
  return byte_blocks_detail::bits(
      p, [](unsigned char c) { return c == ' ' || c == ',' || c == '\t'; });
}
inline std::uint32_t numberStartBytes(const char* p) {
  return byte_blocks_detail::bits(
      p, [](unsigned char c) { return c == '-' || c == '.' || byte_blocks_detail::isDigit(c); });
}

#endif

// Combines the eight digit values in the bytes of a word, the first digit in
// the lowest byte, in pairs, fours and eights by three
// multiplications.
inline std::uint32_t valueOfDigitWord(std::uint64_t word) {
  word = word * 10 + (word >> 8);
  constexpr std::uint64_t pairMask = 0x000000FF000000FFu;
  constexpr std::uint64_t scale1 = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t scale2 = 1 + (std::uint64_t{10000} << 32);
  return static_cast<std::uint32_t>(
      (((word & pairMask) * scale1) + (((word >> 16) & pairMask) * scale2)) >> 32);
}

// The value of the n decimal digits (0 <= n <= 8) at p; the 8 bytes from p
// must be readable. The digits, read first byte lowest, are moved to the top
// of the word, the bytes before them becoming leading zeros, and combined in pairs, fours
// and eights by three multiplications.
inline std::uint32_t valueOfDigits(const char* p, int n) {
  std::uint64_t word = loadFirstByteLowest(p);
  const int shift = 64 - 8 * n;
  word = shift >= 64 ? 0 : (word - 0x3030303030303030u) << shift;
  return valueOfDigitWord(word);
}

// The first `count` digits (count <= 15) of the block at p, read as the
// first digits of a 16-digit integer, zeros after them: the first
// `integerDigits` bytes, then, passing over the byte after them (the point),
// the rest. The bytes after the point move down one place, the digit values
// beyond `count` are cleared, and each half is combined as a word.
inline std::uint64_t valueAsSixteenDigits(const char* p, int integerDigits, int count) {
#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
  const auto firstBytes = [](int n) { return byte_blocks_detail::load(firstBytesSet + 16 - n); };
  const __m128i bytes = byte_blocks_detail::load(p);
  const __m128i beforePoint = firstBytes(integerDigits);
  const __m128i joined = _mm_or_si128(_mm_and_si128(beforePoint, bytes),
                                      _mm_andnot_si128(beforePoint, _mm_srli_si128(bytes, 1)));
  const __m128i values = _mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')), firstBytes(count));
  const auto first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
  const auto last =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
  return std::uint64_t{valueOfDigitWord(first)} * 100000000u + valueOfDigitWord(last);
#else
  const auto run = [](const char* at, int n) {
    const int leading = n > 8 ? n - 8 : 0;
    return std::uint64_t{valueOfDigits(at, leading)} * 100000000u +
           valueOfDigits(at + leading, n - leading);
  };
  std::uint64_t fractionScale = 1;
  for (int i = integerDigits; i < count; ++i) fractionScale *= 10;
  std::uint64_t value =
      run(p, integerDigits) * fractionScale + run(p + integerDigits + 1, count - integerDigits);
  for (int i = count; i < 16; ++i) value *= 10;
  return value;
#endif
}

}  // namespace pairplot
