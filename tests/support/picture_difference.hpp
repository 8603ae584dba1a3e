#pragma once
// Pictures of colour indices compared pixel by pixel, for pictures too large
// to print: a failure names the first pixels that differ, in row order, with
// their coordinates and both colours, and how many differ in all.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pairplot::testing {

// Both pictures `width` pixels a row, row by row.
::testing::AssertionResult samePicture(const std::vector<std::uint8_t>& actual,
                                       const std::vector<std::uint8_t>& expected, int width);

}  // namespace pairplot::testing
