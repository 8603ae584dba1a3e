#pragma once
// The machine's byte order, stated once. Word-at-a-time code here counts
// the bytes of a word from its low end: byte i of memory is bits 8i..8i+7,
// as on the x86 and 64-bit ARM. Such words are read and written only
// through these functions, which reorder the bytes on a big-endian machine
// (IBM Z, say) and compile to plain loads and stores elsewhere.
#include <bit>
#include <cstdint>
#include <cstring>

namespace pairplot {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "bytes are either little- or big-endian");
inline constexpr bool littleEndianMachine = std::endian::native == std::endian::little;

// The 8 bytes from p (any alignment) as a word, the first in its lowest byte.
inline std::uint64_t loadFirstByteLowest(const void* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (!littleEndianMachine) word = __builtin_bswap64(word);
  return word;
}

// Two neighbouring 32-bit words in memory, handled as one 64-bit value that
// is read and written with single loads and stores in the machine's own
// order: the value whose memory holds `first`, then `second`.
inline constexpr std::uint64_t wordPairInMemoryOrder(std::uint32_t first, std::uint32_t second) {
  return littleEndianMachine ? std::uint64_t{first} | std::uint64_t{second} << 32
                             : std::uint64_t{first} << 32 | std::uint64_t{second};
}
inline std::uint64_t loadWordPair(const std::uint32_t* words) {
  std::uint64_t pair;
  std::memcpy(&pair, words, sizeof pair);
  return pair;
}
inline void storeWordPair(std::uint32_t* words, std::uint64_t pair) {
  std::memcpy(words, &pair, sizeof pair);
}

}  // namespace pairplot
