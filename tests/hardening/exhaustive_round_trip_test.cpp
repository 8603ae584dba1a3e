// Every one of the 2^32 single-precision patterns but the infinities and
// NaNs, printed with 9 significant digits and read back. Takes minutes; built
// only with PAIRPLOT_EXHAUSTIVE and labelled "exhaustive".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "tests/hardening/round_trip.hpp"

namespace pairplot::testing {
namespace {

TEST(ExhaustiveRoundTrip, EveryFiniteSingleComesBackBitForBit) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<RoundTripResult> results(threads);
  std::vector<std::thread> workers;
  // Thread t takes every pattern congruent to t modulo the thread count.
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([t, threads, &results] {
      results[t] = roundTripPatterns(t, std::uint64_t{1} << 32, threads);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::uint64_t checked = 0;
  std::uint64_t failed = 0;
  std::string failures;
  for (const RoundTripResult& r : results) {
    checked += r.checked;
    failed += r.failed;
    for (const std::uint32_t bits : r.firstFailures) {
      char text[16];
      std::snprintf(text, sizeof text, " %08X", bits);
      failures += text;
    }
  }
  // 2^32 minus the 2 x 2^23 patterns with an all-ones exponent.
  EXPECT_EQ(checked, (std::uint64_t{1} << 32) - (std::uint64_t{1} << 24));
  EXPECT_EQ(failed, 0u) << "failures include:" << failures;
  std::printf("checked %llu patterns, %llu failed\n", static_cast<unsigned long long>(checked),
              static_cast<unsigned long long>(failed));
}

}  // namespace
}  // namespace pairplot::testing
