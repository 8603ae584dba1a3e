#pragma once
// Where the lines of the data file's 128-byte record end, found for the
// whole record at once when it is read: a set of bit positions, one per
// carriage return or end-of-file mark, and, where lone line feeds end lines
// too (LineEnds::any), one per line feed that does not follow a carriage
// return. Reading a line then takes the lowest
// position left and copies the bytes before it in whole blocks, so a line
// costs a few operations instead of a search per byte and a copy of its own;
// and where the next line starts no longer waits for the bytes of this one.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_order.hpp"
#include "platform/line_ends.hpp"

#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
#include <emmintrin.h>
#endif

namespace pairplot {

inline constexpr std::size_t lineEndSetBytes = 128;
inline constexpr std::uint8_t lineEndReturn = 13;  // carriage return
inline constexpr std::uint8_t lineEndMark = 26;    // end-of-file mark
inline constexpr std::uint8_t lineEndFeed = 10;    // a line feed, after a carriage return or alone

// Lines are copied in blocks of this many bytes: the source and the
// destination of a copy must be usable up to the end of its last block.
inline constexpr std::size_t lineCopyBlock = 32;

// The carriage returns and end-of-file marks among lineEndSetBytes bytes,
// bit i standing for byte i.
struct LineEndSet {
  std::uint64_t low = 0;   // bytes 0 to 63
  std::uint64_t high = 0;  // bytes 64 to 127

  // The lowest position in the set; 128 when it is empty. Branches, not
  // selects: the half changes once a record, which the processor predicts,
  // and a select would put both counts on the way to the next line.
  std::size_t first() const {
    return low != 0 ? static_cast<std::size_t>(std::countr_zero(low))
                    : 64 + static_cast<std::size_t>(std::countr_zero(high));
  }
  void dropFirst() {
    if (low != 0) {
      low &= low - 1;
    } else {
      high &= high - 1;
    }
  }
};

// The line feeds of `feeds` that end a line: those that do not follow a
// carriage return of `returns`, added to `ends`. A line feed that is the
// record's first byte counts as lone here; the reader that passed a
// carriage return at the previous record's end drops it.
inline LineEndSet withLoneFeeds(LineEndSet ends, LineEndSet returns, LineEndSet feeds) {
  const std::uint64_t afterLow = returns.low << 1;
  const std::uint64_t afterHigh = returns.high << 1 | returns.low >> 63;
  return {ends.low | (feeds.low & ~afterLow), ends.high | (feeds.high & ~afterHigh)};
}

// The positions of bytes [0, lineEndSetBytes) of `bytes` equal to `first`
// or `second`, eight at a time.
inline LineEndSet bytesEqualByWords(const std::uint8_t* bytes, std::uint8_t first,
                                    std::uint8_t second) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
  // The high bit of each byte that is zero in `x`, without false flags.
  const auto zeroBytes = [](std::uint64_t x) { return ~(((x & lows) + lows) | x) & ~lows; };
  LineEndSet set;
  for (std::size_t word = 0; word < lineEndSetBytes / 8; ++word) {
    const std::uint64_t value = loadFirstByteLowest(bytes + 8 * word);
    const std::uint64_t flags =
        zeroBytes(value ^ (ones * first)) | zeroBytes(value ^ (ones * second));
    // Bits 7, 15, ..., 63 gathered into bits 56 to 63, byte 0's flag lowest.
    const std::uint64_t gathered = ((flags >> 7) * 0x0102040810204080u) >> 56;
    (word < 8 ? set.low : set.high) |= gathered << (8 * (word % 8));
  }
  return set;
}

// The set of bytes [0, lineEndSetBytes) of `bytes`, eight at a time: for
// hosts without SSE2, and the reference the SSE2 version is tested against.
inline LineEndSet lineEndsByWords(const std::uint8_t* bytes) {
  return bytesEqualByWords(bytes, lineEndReturn, lineEndMark);
}

// The same with lone line feeds as line ends.
inline LineEndSet lineEndsOrFeedsByWords(const std::uint8_t* bytes) {
  return withLoneFeeds(lineEndsByWords(bytes),
                       bytesEqualByWords(bytes, lineEndReturn, lineEndReturn),
                       bytesEqualByWords(bytes, lineEndFeed, lineEndFeed));
}

#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
// The positions of the bytes that `match` flags in the 16-byte blocks of
// `bytes`.
template <typename Match>
inline LineEndSet flaggedBytes(const std::uint8_t* bytes, Match match) {
  const auto flagsIn = [&](std::size_t block) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * block));
    return static_cast<std::uint64_t>(
        static_cast<std::uint32_t>(_mm_movemask_epi8(match(sixteen))));
  };
  return {flagsIn(0) | flagsIn(1) << 16 | flagsIn(2) << 32 | flagsIn(3) << 48,
          flagsIn(4) | flagsIn(5) << 16 | flagsIn(6) << 32 | flagsIn(7) << 48};
}
#endif

inline LineEndSet lineEndsOf(const std::uint8_t* bytes) {
#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
  const __m128i returns = _mm_set1_epi8(static_cast<char>(lineEndReturn));
  const __m128i marks = _mm_set1_epi8(static_cast<char>(lineEndMark));
  return flaggedBytes(bytes, [&](__m128i sixteen) {
    return _mm_or_si128(_mm_cmpeq_epi8(sixteen, returns), _mm_cmpeq_epi8(sixteen, marks));
  });
#else
  return lineEndsByWords(bytes);
#endif
}

// The line ends with lone line feeds among them (LineEnds::any).
inline LineEndSet lineEndsOrFeedsOf(const std::uint8_t* bytes) {
#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
  const __m128i returns = _mm_set1_epi8(static_cast<char>(lineEndReturn));
  const __m128i feeds = _mm_set1_epi8(static_cast<char>(lineEndFeed));
  return withLoneFeeds(
      lineEndsOf(bytes),
      flaggedBytes(bytes, [&](__m128i sixteen) { return _mm_cmpeq_epi8(sixteen, returns); }),
      flaggedBytes(bytes, [&](__m128i sixteen) { return _mm_cmpeq_epi8(sixteen, feeds); }));
#else
  return lineEndsOrFeedsByWords(bytes);
#endif
}

// Copies `length` bytes, and whatever follows them up to the end of their
// last lineCopyBlock-byte block (at least one block).
inline void copyLineBlocks(const std::uint8_t* from, char* to, std::size_t length) {
  std::memcpy(to, from, lineCopyBlock);
  for (std::size_t done = lineCopyBlock; done < length; done += lineCopyBlock) {
    std::memcpy(to + done, from + done, lineCopyBlock);
  }
}

}  // namespace pairplot
