// Every one of the 2^32 single-precision patterns but the infinities and
// NaNs, printed with 9 significant digits and read back; and printed with 9
// and 15, read by the data lines' routes against the extended route alone.
// Takes minutes; built only with PAIRPLOT_EXHAUSTIVE and labelled
// "exhaustive".
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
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

// Every finite single written as the data files write numbers, with 9 and
// with 15 significant digits, and read by the route the data lines take
// (convertAndStore on padded text, which tries the double route first) and
// by the extended route alone: the same bits and the same pending error.
TEST(ExhaustiveRoutes, EverySingleTextGivesTheExtendedRoutesBits) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> failed{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([t, threads, &checked, &failed] {
      std::uint64_t mine = 0;
      std::uint64_t wrong = 0;
      char text[64 + textPadding] = {};
      for (std::uint64_t pattern = t; pattern < (std::uint64_t{1} << 32); pattern += threads) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        if (!isFiniteSinglePattern(bits)) continue;
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        for (const int digits : {9, 15}) {
          const int length = std::snprintf(text, 64, "%.*g", digits, static_cast<double>(value));
          const Text number(text, static_cast<std::size_t>(length));
          ErrorState apart;
          float storedApart = 0.0f;
          storeSingle(apart, convertNumber(number), storedApart);
          ErrorState routed;
          float storedRouted = 0.0f;
          convertAndStore(routed, PaddedText::inPaddedStorage(number), storedRouted);
          ++mine;
          if (std::memcmp(&storedApart, &storedRouted, sizeof storedApart) != 0 ||
              apart.pendingError != routed.pendingError) {
            ++wrong;
          }
        }
      }
      checked += mine;
      failed += wrong;
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(checked.load(), 2 * ((std::uint64_t{1} << 32) - (std::uint64_t{1} << 24)));
  EXPECT_EQ(failed.load(), 0u);
  std::printf("checked %llu texts, %llu differed\n",
              static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(failed.load()));
}

}  // namespace
}  // namespace pairplot::testing
