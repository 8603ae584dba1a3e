// The shared raises-error assertion: a broken one would pass every error
// test that uses it, so it must be seen to fail.
#include "tests/support/raised_error.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace pairplot::testing {
namespace {

void raise(ErrorState& errors, std::uint8_t number) {
  raiseError(errors, number, SourceSite::current());
}

TEST(RaisesError, HoldsOnlyForTheExpectedNumber) {
  ErrorState errors;
  EXPECT_TRUE(raisesError("raise", errors, 53, [&] { raise(errors, 53); }));
  const ::testing::AssertionResult other =
      raisesError("raise(52)", errors, 53, [&] { raise(errors, 52); });
  EXPECT_FALSE(other);
  EXPECT_STREQ(other.message(), "raise(52) raised error 52; expected error 53");
  const ::testing::AssertionResult returned = raisesError("nothing", errors, 53, [] {});
  EXPECT_FALSE(returned);
  EXPECT_STREQ(returned.message(), "nothing returned; expected it to raise error 53");
}

TEST(RaisesError, NumberOfARaiseAndZeroWithout) {
  ErrorState errors;
  EXPECT_EQ(raisedErrorOf(errors, [&] { raise(errors, 62); }), 62);
  EXPECT_EQ(raisedErrorOf(errors, [] {}), 0);  // the stale 62 is not reported
  EXPECT_FALSE(raisedBy([] {}).has_value());
}

// The macro's statement may only name statics here: gtest's failure checks
// run it outside this function.
ErrorState macroErrors;

TEST(RaisesError, MacroReportsAFailureWithTheStreamedContext) {
  EXPECT_RAISES_ERROR(raise(macroErrors, 15), macroErrors, 15);
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES_ERROR(raise(macroErrors, 15), macroErrors, 52) << "row 7",
                          "raise(macroErrors, 15) raised error 15; expected error 52\nrow 7");
  EXPECT_NONFATAL_FAILURE(EXPECT_RAISES_ERROR((void)0, macroErrors, 52), "(void)0 returned");
}

}  // namespace
}  // namespace pairplot::testing
