// The room a pipe's spool leaves: the margin of free space it keeps on its
// file system, and the sizes its lines show.
#include "host/files/pipe_spool.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace pairplot {
namespace {

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;

TEST(PipeSpool, TheMarginIsFivePerCentAndAtMostOneGibibyte) {
  const struct {
    std::uint64_t total;
    std::uint64_t margin;
  } rows[] = {
      {0, 0},
      {19, 0},
      {8 * mebibyte, 419430},
      {20 * gibibyte, gibibyte},
      {20 * gibibyte - 20, gibibyte - 1},
      {4096 * gibibyte, gibibyte},
      {UINT64_MAX, gibibyte},
  };
  for (const auto& row : rows) EXPECT_EQ(spoolMargin(row.total), row.margin) << row.total;
}

TEST(PipeSpool, SizesAreShownInBinaryUnitsToATenth) {
  const struct {
    std::uint64_t bytes;
    const char* shown;
  } rows[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1 KiB"},
      {419430, "409.6 KiB"},
      {mebibyte - 1, "1 MiB"},
      {mebibyte, "1 MiB"},
      {gibibyte, "1 GiB"},
      {gibibyte + gibibyte / 2, "1.5 GiB"},
      {gibibyte - 1, "1 GiB"},
      {UINT64_MAX / 1024, "16384 TiB"},
      {UINT64_MAX, "16777216 TiB"},
  };
  for (const auto& row : rows) EXPECT_EQ(shownSize(row.bytes), row.shown) << row.bytes;
}

}  // namespace
}  // namespace pairplot
