#pragma once
// Errors raised under test. Every failing operation raises a numbered error
// that unwinds as RaisedError and leaves its number in the ErrorState, so a
// test runs the operation, catches the unwinding and reads the number:
//
//   EXPECT_RAISES_ERROR(file.readLine(), errors, 62) << row.name;
//   EXPECT_EQ(raisedErrorOf(errors, [&] { surface.setDisplayMode(12); }), 5);
#include <gtest/gtest.h>

#include <optional>

#include "core/errors.hpp"

namespace pairplot::testing {

// Runs `action`: the RaisedError it unwound with, or nothing when it returned.
template <typename Action>
std::optional<RaisedError> raisedBy(Action&& action) {
  try {
    action();
  } catch (const RaisedError& raised) {
    return raised;
  }
  return std::nullopt;
}

// Runs `action`: the number of the error it raised, 0 when it returned.
template <typename Action>
int raisedErrorOf(const ErrorState& errors, Action&& action) {
  return raisedBy(action) ? errors.errorNumber : 0;
}

// Success when `action` raised error `expected`; otherwise a failure that
// names `statement` and what happened instead.
template <typename Action>
::testing::AssertionResult raisesError(const char* statement, const ErrorState& errors,
                                       int expected, Action&& action) {
  if (!raisedBy(action)) {
    return ::testing::AssertionFailure()
           << statement << " returned; expected it to raise error " << expected;
  }
  if (errors.errorNumber != expected) {
    return ::testing::AssertionFailure()
           << statement << " raised error " << static_cast<int>(errors.errorNumber)
           << "; expected error " << expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pairplot::testing

// Expects `statement` to raise error `number` of `errors`. A failure is a
// non-fatal one, as EXPECT_EQ's, and context streamed after the macro goes
// on the line below its message.
#define EXPECT_RAISES_ERROR(statement, errors, number)                                          \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                 \
  if (const ::testing::AssertionResult pairplot_raised =                                        \
          ::pairplot::testing::raisesError(#statement, (errors), (number), [&] { statement; })) \
    ;                                                                                           \
  else                                                                                          \
    GTEST_NONFATAL_FAILURE_(pairplot_raised.message())
