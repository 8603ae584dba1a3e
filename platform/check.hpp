#pragma once
// PAIRPLOT_CHECK(condition): a precondition the code around it relies on
// and its callers must meet (an index inside its range, an offset past the
// bytes a read looks back at). In the builds made to find faults (the
// project's option PAIRPLOT_CHECKS: the debug, sanitizer, thread sanitizer
// and fuzz builds), a condition that does not hold stops the program at once
// with the place and the condition. The optimised builds leave it out, and
// do not evaluate the condition either, so a check costs nothing where speed
// is measured. The option, not NDEBUG, decides: the thread sanitizer and
// fuzz builds are optimised ones that check.
#include <cstdio>
#include <cstdlib>

#if !defined(PAIRPLOT_CHECKS)
#define PAIRPLOT_CHECKS 0
#endif

#if PAIRPLOT_CHECKS
#define PAIRPLOT_CHECK(condition)     \
  ((condition) ? static_cast<void>(0) \
               : ::pairplot::check_detail::failed(#condition, __FILE__, __LINE__))
#else
#define PAIRPLOT_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

namespace pairplot::check_detail {

[[noreturn]] inline void failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace pairplot::check_detail
