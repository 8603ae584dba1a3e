#pragma once
// Small helpers shared by the fuzz targets: a check that aborts with a message
// (the fuzzer records the input as a crash; the replay fails its test), and a
// reader that takes typed values from the front of the fuzzer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/bit_cast.hpp"
#include "platform/extended_real.hpp"

#define PAIRPLOT_FUZZ_CHECK(condition)                                                   \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// For the targets' own bulk checks (scanning the whole picture after every
// operation): without instrumentation they cost a fraction of the time, and
// their memory accesses are plain reads of the program's own buffers.
#if defined(__clang__)
#define PAIRPLOT_FUZZ_UNINSTRUMENTED \
  __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define PAIRPLOT_FUZZ_UNINSTRUMENTED
#endif

namespace pairplot::fuzzing {

// The same bits, the sign of zero and NaN payloads included: what the
// program stores must be exactly what the reference stores.
inline bool sameBits(float a, float b) {
  return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b);
}
template <typename Pair>
bool samePairBits(const Pair& a, const Pair& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

#if LDBL_MANT_DIG == 64
// The program's extended real as the host's x87 long double, bit for bit,
// whichever type computes it, so that the C library can serve as an oracle.
inline long double hostFromExtended(ExtendedReal value) {
#if defined(PAIRPLOT_SOFT_EXTENDED)
  long double host = 0.0L;
  unsigned char bytes[sizeof host] = {};
  const std::uint64_t significand = value.significand();
  const auto signAndExponent =
      static_cast<std::uint16_t>((value.negative() ? 0x8000u : 0u) | value.biasedExponent());
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
  std::memcpy(&host, bytes, sizeof host);
  return host;
#else
  return value;
#endif
}
#endif

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t remaining() const { return size_ - at_; }

  // A value from the next sizeof(T) bytes; missing bytes count as zero.
  template <typename T>
  T take() {
    unsigned char raw[sizeof(T)] = {};
    const std::size_t n = remaining() < sizeof(T) ? remaining() : sizeof(T);
    if (n > 0) std::memcpy(raw, data_ + at_, n);
    at_ += n;
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

  // Up to `limit` bytes, as many as remain.
  std::string_view takeText(std::size_t limit) {
    const std::size_t n = remaining() < limit ? remaining() : limit;
    const std::string_view text(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return text;
  }

  std::string_view rest() { return takeText(remaining()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace pairplot::fuzzing
