#pragma once
// The search for the end of a line in the data file's record buffer, fused
// with the copy of the line's bytes: whole blocks of lineScanBlock bytes are
// loaded, stored to the line and compared with the carriage return and the
// end-of-file mark at once, so that a line costs a few block steps instead of
// a search per byte and a copy of its own.
//
// The caller guarantees that a carriage return or an end-of-file mark
// comes; the record buffer keeps one just after its valid bytes for that.
// Both the source and the destination must then be usable up to the end of
// the block that holds the first such byte: the record buffer has
// lineScanBlock bytes of slack after its record, the line buffer room after
// the longest line.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pairplot {

// Two SSE2 registers: most data lines end within one step.
inline constexpr std::size_t lineScanBlock = 32;
inline constexpr std::uint8_t lineEndReturn = 13;  // carriage return
inline constexpr std::uint8_t lineEndMark = 26;    // end-of-file mark
inline constexpr std::uint8_t lineEndFeed = 10;    // a line feed after a carriage return

// The same step in 64-bit words, for hosts without SSE2, little-endian ones
// at least: the offset of the first carriage return or end-of-file mark.
inline std::size_t copyUpToLineEndInWords(const std::uint8_t* from, char* to) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  for (std::size_t done = 0;; done += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, from + done, sizeof word);
    std::memcpy(to + done, &word, sizeof word);
    // A byte of `x` is zero where `word` holds the byte compared with. The
    // lowest byte flagged is exact; only bytes above it may be flagged falsely.
    const std::uint64_t returns = word ^ (ones * lineEndReturn);
    const std::uint64_t marks = word ^ (ones * lineEndMark);
    const std::uint64_t found =
        (((returns - ones) & ~returns) | ((marks - ones) & ~marks)) & highs;
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return done + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      } else {
        // Byte order reverses the flags' meaning: the first byte in memory
        // is the word's highest, and only its lowest flag is exact.
        for (std::size_t i = 0; i < sizeof word; ++i) {
          const std::uint8_t byte = from[done + i];
          if (byte == lineEndReturn || byte == lineEndMark) return done + i;
        }
      }
    }
  }
}

// Copies lineScanBlock-byte blocks from `from` to `to` up to and including
// the block that holds the first carriage return or end-of-file mark, and
// returns that byte's offset from `from`.
inline std::size_t copyUpToLineEnd(const std::uint8_t* from, char* to) {
#if defined(__SSE2__)
  const __m128i returns = _mm_set1_epi8(static_cast<char>(lineEndReturn));
  const __m128i marks = _mm_set1_epi8(static_cast<char>(lineEndMark));
  const auto endsIn = [&](__m128i block) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, returns), _mm_cmpeq_epi8(block, marks))));
  };
  for (std::size_t done = 0;; done += lineScanBlock) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done + 16), high);
    const std::uint32_t found = endsIn(low) | (endsIn(high) << 16);
    if (found != 0) return done + static_cast<std::size_t>(std::countr_zero(found));
  }
#else
  return copyUpToLineEndInWords(from, to);
#endif
}

}  // namespace pairplot
