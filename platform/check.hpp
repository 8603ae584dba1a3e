#pragma once
// PAIRPLOT_CHECK(condition): a precondition the code around it relies on
// and its callers must meet (an index inside its range, an offset past the
// bytes a read looks back at). In the debug and sanitizer builds, which
// leave NDEBUG undefined, a condition that does not hold stops the program
// at once with the place and the condition; the optimised builds do not
// test it, so a check costs nothing where speed is measured.
#include <cstdio>
#include <cstdlib>

#if defined(NDEBUG)
#define PAIRPLOT_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define PAIRPLOT_CHECK(condition)     \
  ((condition) ? static_cast<void>(0) \
               : ::pairplot::check_detail::failed(#condition, __FILE__, __LINE__))
#endif

namespace pairplot::check_detail {

[[noreturn]] inline void failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace pairplot::check_detail
