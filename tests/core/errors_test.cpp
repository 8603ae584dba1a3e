// The error mechanism: pending errors, fatal numbers and code positions.
#include "core/errors.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "tests/support/raised_error.hpp"

namespace pairplot {
namespace {

// What raiseError unwound with; `site` defaults to the caller's place.
RaisedError raiseAndCatch(ErrorState& state, std::uint8_t number,
                          const SourceSite& site = SourceSite::current()) {
  const std::optional<RaisedError> raised =
      testing::raisedBy([&] { raiseError(state, number, site); });
  if (!raised) ADD_FAILURE() << "raiseError returned";
  return raised.value_or(RaisedError{});
}

TEST(Errors, TrapTakesTrappableErrorOnceThenNeverAgain) {
  ErrorState state;
  state.trapHandler = TrapHandler::notFoundHandler;
  EXPECT_TRUE(raiseAndCatch(state, 53).toHandler);
  EXPECT_TRUE(state.handling);
  EXPECT_EQ(state.errorNumber, 53);
  EXPECT_FALSE(raiseAndCatch(state, 52).toHandler);  // inside the handler
  EXPECT_EQ(state.errorNumber, 52);
}

TEST(Errors, NoTrapMeansReport) {
  ErrorState state;
  EXPECT_FALSE(raiseAndCatch(state, 15).toHandler);
  EXPECT_EQ(state.errorNumber, 15);
  EXPECT_NE(state.codePosition, 0u);
}

TEST(Errors, FatalNumbersBypassTrapsAndRecordNoPosition) {
  for (const int number : {241, 242, 244, 255}) {
    ErrorState state;
    state.trapHandler = TrapHandler::notFoundHandler;
    EXPECT_FALSE(raiseAndCatch(state, static_cast<std::uint8_t>(number)).toHandler);
    EXPECT_EQ(state.errorNumber, number);
    EXPECT_EQ(state.codePosition, 0u);
    EXPECT_FALSE(state.handling);
  }
}

TEST(Errors, PendingErrorReplacesNumberButNotPosition) {
  ErrorState state;
  state.recordPending(6);
  state.recordPending(11);  // only the first one is kept
  const SourceSite site = SourceSite::current();
  raiseAndCatch(state, 5, site);
  EXPECT_EQ(state.errorNumber, 6);
  EXPECT_EQ(state.codePosition, codePositionOf(site));
  EXPECT_EQ(state.pendingError, 0);
}

// The site of this one call in the source, taken anew at each call.
SourceSite siteOfOnePlace() { return SourceSite::current(); }

TEST(Errors, CodePositionsAreStableNonZeroAndDistinct) {
  std::set<std::uint32_t> positions;
  const SourceSite a = SourceSite::current();
  const SourceSite b = SourceSite::current();
  const SourceSite c = SourceSite::current();
  for (const SourceSite* site : {&a, &b, &c}) {
    EXPECT_NE(codePositionOf(*site), 0u);
    positions.insert(codePositionOf(*site));
  }
  EXPECT_EQ(positions.size(), 3u);
  // The same place gives the same number every time it is reached: the
  // number comes from the place, not from the call or the object.
  EXPECT_EQ(codePositionOf(siteOfOnePlace()), codePositionOf(siteOfOnePlace()));
  EXPECT_NE(codePositionOf(siteOfOnePlace()), codePositionOf(a));
}

// Only the file's name and the line count: a tree built elsewhere gives the
// same numbers, another file or line another.
TEST(Errors, CodePositionsDoNotDependOnWhereTheTreeWasBuilt) {
  const std::uint32_t here = codePositionOf(SourceSite::current("/home/a/src/data/file.cpp", 40));
  EXPECT_EQ(codePositionOf(SourceSite::current("/build/elsewhere/file.cpp", 40)), here);
  EXPECT_EQ(codePositionOf(SourceSite::current("file.cpp", 40)), here);
  // As the builds write it, the source folder mapped to "." (cmake/reproducible.cmake).
  EXPECT_EQ(codePositionOf(SourceSite::current("./data/file.cpp", 40)), here);
  EXPECT_NE(codePositionOf(SourceSite::current("/home/a/src/data/file.cpp", 41)), here);
  EXPECT_NE(codePositionOf(SourceSite::current("/home/a/src/data/other.cpp", 40)), here);
}

}  // namespace
}  // namespace pairplot
