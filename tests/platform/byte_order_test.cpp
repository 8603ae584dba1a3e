// The byte order that the word-at-a-time code counts in, whatever the
// machine's: byte i of memory is byte i of the word from its low end, and a
// pair of 32-bit words is the value whose memory holds them in order.
#include "platform/byte_order.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pairplot {
namespace {

TEST(ByteOrder, WordsCountTheirBytesFromTheLowEndOnEveryMachine) {
  // At an odd address too: the scans read at any byte.
  const unsigned char bytes[9] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(loadFirstByteLowest(bytes + 1), 0x8807060504030201u);

  std::uint32_t words[2] = {0x11223344u, 0xAABBCCDDu};
  const std::uint64_t pair = loadWordPair(words);
  EXPECT_EQ(pair, wordPairInMemoryOrder(0x11223344u, 0xAABBCCDDu));
  // A mask made for the second word touches only the second word.
  storeWordPair(words, pair & ~wordPairInMemoryOrder(0, 0xFFFF0000u));
  EXPECT_EQ(words[0], 0x11223344u);
  EXPECT_EQ(words[1], 0x0000CCDDu);
}

}  // namespace
}  // namespace pairplot
