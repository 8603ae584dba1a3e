/*
 * Compares two pictures of colour indices in one pass and turns the outcome into a gtest result,
 * with a message that stays short however much differs.
 */
#include "tests/support/picture_difference.hpp"

#include <cstddef>

namespace pairplot::testing {

namespace {

// Enough to see the shape of a fault (a shifted line, a missing marker)
// without burying it.
constexpr std::size_t pixelsShown = 12;

}  // namespace

::testing::AssertionResult samePicture(const std::vector<std::uint8_t>& actual,
                                       const std::vector<std::uint8_t>& expected, int width) {
  // Checked first because the loop below uses one index for both vectors.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "a picture of " << actual.size() << " pixels where "
                                         << expected.size() << " are expected";
  }
  const auto columns = static_cast<std::size_t>(width);
  std::size_t differing = 0;
  ::testing::Message shown;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    // Counting goes on past the limit, so the total is exact: with 500 differences, 12 are listed
    // and 500 reported.
    if (++differing <= pixelsShown) {
      // With 320 columns, index 645 is shown as (5, 2).
      shown << "\n  (" << i % columns << ", " << i / columns << ") is colour " << int{actual[i]}
            << " where " << int{expected[i]} << " is expected";
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ; the first " << std::min(differing, pixelsShown)
         << ", row by row:" << shown;
}

}  // namespace pairplot::testing
