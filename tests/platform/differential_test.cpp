// The software extended real against the x87 itself: millions of operand
// pairs of the kinds that matter (any magnitude, close exponents, the edges of
// overflow and underflow, subnormals, zeros, infinities, NaNs, the decimal
// scaling and window arithmetic of the program, exact ties built on purpose),
// each run through every operation on both; results must agree bit for bit
// and so must the exception flags. Needs a host whose long double is the x87
// format; elsewhere the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/soft_extended_real.hpp"

namespace pairplot {
namespace {

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
constexpr bool hardwareIsX87 = true;
#else
constexpr bool hardwareIsX87 = false;
#endif

// Enough pairs to reach every path many times over in well under a second in
// the optimised build; the sanitizer build runs a tenth of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int pairsPerKind = 10000;
#else
constexpr int pairsPerKind = 100000;
#endif

using Soft = SoftExtendedReal;
using Wide = unsigned __int128;

// Keeps the compiler from moving floating-point work across the reads and
// resets of the status flags.
[[maybe_unused]] inline void barrier() { asm volatile("" ::: "memory"); }

long double toHardware(Soft value) {
  std::array<unsigned char, sizeof(long double)> bytes{};
  const std::uint64_t significand = value.significand();
  const auto signAndExponent =
      static_cast<std::uint16_t>((value.negative() ? 0x8000u : 0u) | value.biasedExponent());
  std::memcpy(bytes.data(), &significand, 8);
  std::memcpy(bytes.data() + 8, &signAndExponent, 2);
  long double result;
  std::memcpy(&result, bytes.data(), sizeof result);
  return result;
}

Soft fromHardware(long double value) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return Soft::fromBits((signAndExponent & 0x8000u) != 0,
                        static_cast<std::uint16_t>(signAndExponent & 0x7FFFu), significand);
}

// The x87 status word alone holds the flags of extended arithmetic; clearing
// and reading it directly is much cheaper than the whole environment.
void clearHardwareFlags() {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("fnclex" ::: "memory");
#else
  barrier();
  std::feclearexcept(FE_ALL_EXCEPT);
  barrier();
#endif
}

// The x87's own signalling comparison of p with q, for its flags: a relation
// such as < signals invalid on any NaN, but the instruction behind the
// operator is the compiler's choice (clang takes the quiet fucomi for every
// relation, GCC the signalling fcomi for the ordered ones).
void signallingHardwareCompare(long double p, long double q) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("fcomi %%st(1), %%st" : : "t"(p), "u"(q) : "cc");
#else
  static_cast<void>(p < q);
#endif
}

ExtendedFlags readHardwareFlags() {
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status)::"memory");
  const int raised = status & FE_ALL_EXCEPT;
#else
  barrier();
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  barrier();
#endif
  ExtendedFlags flags;
  flags.invalid = (raised & FE_INVALID) != 0;
  flags.divisionByZero = (raised & FE_DIVBYZERO) != 0;
  flags.overflow = (raised & FE_OVERFLOW) != 0;
  flags.underflow = (raised & FE_UNDERFLOW) != 0;
  flags.inexact = (raised & FE_INEXACT) != 0;
  return flags;
}

std::string describe(Soft value) {
  char text[40];
  std::snprintf(text, sizeof text, "%c%04X:%016" PRIX64, value.negative() ? '-' : '+',
                static_cast<unsigned>(value.biasedExponent()), value.significand());
  return text;
}

std::string describe(const ExtendedFlags& flags) {
  std::string text;
  if (flags.invalid) text += "I";
  if (flags.divisionByZero) text += "Z";
  if (flags.overflow) text += "O";
  if (flags.underflow) text += "U";
  if (flags.inexact) text += "P";
  return text.empty() ? "-" : text;
}

bool sameBits(Soft a, Soft b) {
  return a.negative() == b.negative() && a.biasedExponent() == b.biasedExponent() &&
         a.significand() == b.significand();
}

std::uint32_t singleBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Runs every operation on a pair with both implementations and keeps the
// first disagreements for the report.
class Differential {
 public:
  void checkPair(Soft a, Soft b) {
    checkArithmetic("+", a, b, Soft::add, [](long double x, long double y) { return x + y; });
    checkArithmetic("-", a, b, Soft::subtract, [](long double x, long double y) { return x - y; });
    checkArithmetic("*", a, b, Soft::multiply, [](long double x, long double y) { return x * y; });
    checkArithmetic("/", a, b, Soft::divide, [](long double x, long double y) { return x / y; });
    checkComparisons(a, b);
    checkValue(a);
  }

  // Conversions of one value: to single, to a 16-bit integer, the overflow
  // threshold of a single store, and negation.
  void checkValue(Soft a) {
    checkSingle(a);
    checkInt16(a);
    const long double threshold = 0x1p128L - 0x1p103L;
    volatile long double hardware = toHardware(a);
    const bool expectedOverflow = hardware >= threshold || hardware <= -threshold;
    count(a.overflowsSingle() == expectedOverflow,
          [&] { return "overflowsSingle " + describe(a); });
    volatile long double negated = -hardware;
    count(sameBits(-a, fromHardware(negated)), [&] { return "negate " + describe(a); });
  }

  // The exact conversions into the extended format.
  void checkFromInteger(std::uint64_t value, std::int32_t signedValue) {
    volatile std::uint64_t unsignedInput = value;
    volatile std::int32_t signedInput = signedValue;
    volatile long double fromUnsigned = static_cast<long double>(unsignedInput);
    volatile long double fromSigned = static_cast<long double>(signedInput);
    count(sameBits(Soft::fromUnsigned(value), fromHardware(fromUnsigned)),
          [&] { return "fromUnsigned " + std::to_string(value); });
    count(sameBits(Soft::fromInteger(signedValue), fromHardware(fromSigned)),
          [&] { return "fromInteger " + std::to_string(signedValue); });
  }

  void checkFromSingle(float value) {
    volatile float input = value;
    clearHardwareFlags();
    volatile long double hardware = static_cast<long double>(input);
    const ExtendedFlags hardwareFlags = readHardwareFlags();
    ExtendedFlags softFlags;
    const Soft soft = Soft::fromSingle(value, softFlags);
    count(sameBits(soft, fromHardware(hardware)) && softFlags == hardwareFlags, [&] {
      char text[80];
      std::snprintf(text, sizeof text, "fromSingle %08X x87 ", singleBits(value));
      return text + describe(fromHardware(hardware)) + " " + describe(hardwareFlags) + " soft " +
             describe(soft) + " " + describe(softFlags);
    });
  }

  void checkSingle(Soft a) {
    volatile long double hardwareValue = toHardware(a);
    clearHardwareFlags();
    volatile float hardware = static_cast<float>(hardwareValue);
    const ExtendedFlags hardwareFlags = readHardwareFlags();
    ExtendedFlags softFlags;
    const float soft = a.toSingle(softFlags);
    const std::uint32_t expected = singleBits(hardware);
    const std::uint32_t actual = singleBits(soft);
    count(expected == actual && hardwareFlags == softFlags, [&] {
      char text[80];
      std::snprintf(text, sizeof text, " x87 %08X %s soft %08X %s", expected,
                    describe(hardwareFlags).c_str(), actual, describe(softFlags).c_str());
      return "single " + describe(a) + text;
    });
  }

  void checkInt16(Soft a) {
    std::optional<std::int16_t> expected;
#if defined(__x86_64__) || defined(__i386__)
    // The store of a 16-bit integer: out of range or NaN is invalid.
    const long double hardwareValue = toHardware(a);
    std::int16_t stored = 0;
    clearHardwareFlags();
    asm volatile("fists %0" : "=m"(stored) : "t"(hardwareValue));
    if (!readHardwareFlags().invalid) expected = stored;
#endif
    const std::optional<std::int16_t> actual = a.roundHalfEvenToInt16();
    count(expected == actual, [&] {
      return "int16 " + describe(a) + " x87 " +
             (expected ? std::to_string(*expected) : std::string("none")) + " soft " +
             (actual ? std::to_string(*actual) : std::string("none"));
    });
  }

  std::int64_t operations() const { return operations_; }
  std::int64_t failures() const { return failures_; }
  std::string report() const {
    std::string text;
    for (const std::string& line : firstFailures_) text += line + "\n";
    return text;
  }

 private:
  template <class SoftOp, class HardOp>
  void checkArithmetic(const char* name, Soft a, Soft b, SoftOp softOp, HardOp hardOp) {
    volatile long double x = toHardware(a);
    volatile long double y = toHardware(b);
    clearHardwareFlags();
    volatile long double hardwareResult = hardOp(x, y);
    const ExtendedFlags hardwareFlags = readHardwareFlags();
    const Soft expected = fromHardware(hardwareResult);
    ExtendedFlags softFlags;
    const Soft actual = softOp(a, b, softFlags);
    count(sameBits(expected, actual) && hardwareFlags == softFlags, [&] {
      return describe(a) + " " + name + " " + describe(b) + " x87 " + describe(expected) + " " +
             describe(hardwareFlags) + " soft " + describe(actual) + " " + describe(softFlags);
    });
    checkSingle(actual);
  }

  void checkComparisons(Soft a, Soft b) {
    volatile long double x = toHardware(a);
    volatile long double y = toHardware(b);
    struct Relation {
      const char* name;
      bool signalling;
      std::function<bool(long double, long double)> hardware;
      std::function<bool(std::partial_ordering)> fromOrdering;
    };
    static const std::array<Relation, 6> relations{{
        {"<", true, [](long double p, long double q) { return p < q; },
         [](std::partial_ordering o) { return o < 0; }},
        {"<=", true, [](long double p, long double q) { return p <= q; },
         [](std::partial_ordering o) { return o <= 0; }},
        {">", true, [](long double p, long double q) { return p > q; },
         [](std::partial_ordering o) { return o > 0; }},
        {">=", true, [](long double p, long double q) { return p >= q; },
         [](std::partial_ordering o) { return o >= 0; }},
        {"==", false, [](long double p, long double q) { return p == q; },
         [](std::partial_ordering o) { return o == 0; }},
        {"!=", false, [](long double p, long double q) { return p != q; },
         [](std::partial_ordering o) { return o != 0; }},
    }};
    for (const Relation& relation : relations) {
      clearHardwareFlags();
      volatile bool expected = relation.hardware(x, y);
      if (relation.signalling) signallingHardwareCompare(x, y);
      const ExtendedFlags hardwareFlags = readHardwareFlags();
      ExtendedFlags softFlags;
      const std::partial_ordering ordering = relation.signalling
                                                 ? Soft::compareSignalling(a, b, softFlags)
                                                 : Soft::compareQuiet(a, b, softFlags);
      const bool actual = relation.fromOrdering(ordering);
      count(expected == actual && hardwareFlags == softFlags, [&] {
        return describe(a) + " " + relation.name + " " + describe(b) + " x87 " +
               std::to_string(expected) + " " + describe(hardwareFlags) + " soft " +
               std::to_string(actual) + " " + describe(softFlags);
      });
    }
    // The operators the program writes give the same answers without flags.
    count((a < b) == (x < y) && (a == b) == (x == y) && (a >= b) == (x >= y),
          [&] { return "operators " + describe(a) + " " + describe(b); });
  }

  template <class Describe>
  void count(bool agreed, Describe describeFailure) {
    ++operations_;
    if (agreed) return;
    ++failures_;
    if (firstFailures_.size() < 20) firstFailures_.push_back(describeFailure());
  }

  std::int64_t operations_ = 0;
  std::int64_t failures_ = 0;
  std::vector<std::string> firstFailures_;
};

// Random operands from fixed seeds, so that a failure repeats.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool coin() { return (random_() & 1) != 0; }

  // A significand with a random number of significant bits, so that exact
  // results, ties and long carries all come up often.
  std::uint64_t significand() {
    const int kept = uniform(1, 64);
    std::uint64_t value = bits() | Soft::leadingBit;
    if (kept < 64) value &= ~((std::uint64_t{1} << (64 - kept)) - 1);
    if (uniform(0, 7) == 0) value = Soft::leadingBit | (bits() >> uniform(1, 63));
    if (uniform(0, 15) == 0) value = ~std::uint64_t{0} << uniform(0, 63);
    return value;
  }

  Soft normal(int lowExponent, int highExponent) {
    return Soft::fromBits(coin(), static_cast<std::uint16_t>(uniform(lowExponent, highExponent)),
                          significand());
  }
  Soft anyNormal() { return normal(1, 0x7FFE); }
  Soft subnormal() {
    const bool negative = coin();
    return Soft::fromBits(negative, 0, significand() >> uniform(1, 63));
  }
  Soft nearExponent(Soft base, int spread) {
    const int exponent = std::clamp(base.biasedExponent() + uniform(-spread, spread), 1, 0x7FFE);
    return Soft::fromBits(coin(), static_cast<std::uint16_t>(exponent), significand());
  }

  // Zeros, infinities, quiet and signalling NaNs, the largest and smallest
  // values, or an ordinary number.
  Soft special() {
    switch (uniform(0, 9)) {
      case 0:
        return Soft::fromBits(coin(), 0, 0);
      case 1:
        return Soft::fromBits(coin(), 0x7FFF, Soft::leadingBit);
      case 2:
        return Soft::fromBits(coin(), 0x7FFF,
                              Soft::leadingBit | Soft::quietBit | (bits() >> uniform(2, 63)));
      case 3: {
        std::uint64_t payload = bits() >> uniform(2, 63);
        if (payload == 0) payload = 1;
        return Soft::fromBits(coin(), 0x7FFF, Soft::leadingBit | payload);
      }
      case 4:
        return Soft::fromBits(coin(), 0x7FFE, ~std::uint64_t{0});
      case 5:
        return Soft::fromBits(coin(), 0, 1);
      case 6:
        return Soft::fromBits(coin(), 1, Soft::leadingBit);
      case 7:
        return subnormal();
      default:
        return anyNormal();
    }
  }

  // A decimal mantissa of up to 18 digits, as the number reader forms it.
  Soft decimalMantissa() {
    std::uint64_t limit = 10;
    for (int digits = uniform(1, 18); digits > 1; --digits) limit *= 10;
    return Soft::fromUnsigned(std::uniform_int_distribution<std::uint64_t>(1, limit - 1)(random_));
  }

  // A single of any kind, subnormals and the largest included.
  Soft single() {
    std::uint32_t value = static_cast<std::uint32_t>(bits());
    switch (uniform(0, 3)) {
      case 0:
        value &= 0x807FFFFFu;
        break;  // subnormal
      case 1:
        value = (value & 0x80FFFFFFu) | 0x7E000000u;
        break;  // near the top
      default:
        break;
    }
    float single;
    std::memcpy(&single, &value, sizeof single);
    return Soft::fromSingle(single);
  }

  // A value in or just beyond the 16-bit range, often a multiple of a half
  // or of a small power of two.
  Soft int16Range() {
    const std::int64_t whole = uniform(-33000, 33000);
    const int fractionBits = uniform(0, 40);
    const std::int64_t fraction = static_cast<std::int64_t>(bits() >> (64 - fractionBits - 1));
    const Soft scaled =
        Soft::fromInteger(whole * (std::int64_t{1} << fractionBits) + (fraction >> 1));
    return scaled / Soft::fromUnsigned(std::uint64_t{1} << fractionBits);
  }

 private:
  std::mt19937_64 random_;
};

class ExtendedRealDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hardwareIsX87) GTEST_SKIP() << "long double is not the x87 format here";
  }
  void TearDown() override {
    if (!hardwareIsX87) return;
    EXPECT_EQ(check.failures(), 0) << "of " << check.operations() << " operations:\n"
                                   << check.report();
    EXPECT_GT(check.operations(), 0);
    RecordProperty("operations", std::to_string(check.operations()));
    std::printf("%lld operations compared\n", static_cast<long long>(check.operations()));
  }

  void forPairs(const std::function<void(Operands&)>& body, std::uint64_t seed) {
    Operands operands(seed);
    for (int i = 0; i < pairsPerKind; ++i) body(operands);
  }

  Differential check;
};

TEST_F(ExtendedRealDifferential, NormalsOfAnyMagnitude) {
  forPairs([&](Operands& o) { check.checkPair(o.anyNormal(), o.anyNormal()); }, 1);
}

TEST_F(ExtendedRealDifferential, CloseExponentsForCancellationAndAlignment) {
  forPairs(
      [&](Operands& o) {
        const Soft a = o.normal(100, 0x7FFE - 100);
        check.checkPair(a, o.nearExponent(a, 70));
      },
      2);
}

TEST_F(ExtendedRealDifferential, NearOverflow) {
  forPairs(
      [&](Operands& o) {
        const Soft a = o.normal(0x7FFE - 80, 0x7FFE);
        check.checkPair(
            a, o.coin() ? o.normal(0x7FFE - 80, 0x7FFE) : o.normal(16383 - 80, 16383 + 80));
      },
      3);
}

TEST_F(ExtendedRealDifferential, NearUnderflowAndSubnormals) {
  forPairs(
      [&](Operands& o) {
        const Soft a = o.coin() ? o.subnormal() : o.normal(1, 100);
        Soft b;
        switch (o.uniform(0, 3)) {
          case 0:
            b = o.subnormal();
            break;
          case 1:
            b = o.normal(1, 100);
            break;
          case 2:
            b = o.normal(16383 - 100, 16383 + 100);
            break;
          default:
            b = o.nearExponent(a, 70);
            break;
        }
        check.checkPair(a, b);
        check.checkPair(b, a);
      },
      4);
}

TEST_F(ExtendedRealDifferential, ZerosInfinitiesAndNaNs) {
  forPairs([&](Operands& o) { check.checkPair(o.special(), o.special()); }, 5);
}

// The number reader's scaling: an exact decimal mantissa times or divided by
// an extended power of ten, then stored into a single.
TEST_F(ExtendedRealDifferential, DecimalMantissasAndPowersOfTen) {
  std::vector<Soft> powers{Soft::fromUnsigned(1)};
  const Soft ten = Soft::fromUnsigned(10);
  while (!powers.back().isInfinity()) powers.push_back(powers.back() * ten);
  powers.pop_back();
  forPairs(
      [&](Operands& o) {
        const Soft power =
            powers[static_cast<std::size_t>(o.uniform(0, static_cast<int>(powers.size()) - 1))];
        check.checkPair(o.decimalMantissa(), power);
      },
      6);
}

// The window arithmetic: singles subtracted, scaled and rounded to pixels.
TEST_F(ExtendedRealDifferential, SinglesAndWindowArithmetic) {
  forPairs(
      [&](Operands& o) {
        const Soft x = o.single();
        const Soft low = o.single();
        check.checkPair(x, low);
        ExtendedFlags flags;
        const Soft span = Soft::subtract(o.single(), low, flags);
        const Soft scale =
            Soft::fromSingle(Soft::divide(Soft::fromUnsigned(639), span, flags).toSingle(flags));
        const Soft offset = Soft::subtract(x, low, flags);
        check.checkPair(offset, scale);
        check.checkPair(Soft::fromUnsigned(479), Soft::multiply(offset, scale, flags));
      },
      7);
}

TEST_F(ExtendedRealDifferential, ConversionsFromIntegersAndSingles) {
  forPairs(
      [&](Operands& o) {
        const std::uint64_t value = o.bits() >> o.uniform(0, 63);
        check.checkFromInteger(value, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        const auto singleBits = static_cast<std::uint32_t>(o.bits());
        float single;
        std::memcpy(&single, &singleBits, sizeof single);
        check.checkFromSingle(single);
        // Every exponent, subnormals, infinities and NaNs of both kinds.
        const std::uint32_t exponentSweep =
            (singleBits & 0x807FFFFFu) | (static_cast<std::uint32_t>(o.uniform(0, 255)) << 23);
        std::memcpy(&single, &exponentSweep, sizeof single);
        check.checkFromSingle(single);
      },
      10);
}

TEST_F(ExtendedRealDifferential, ValuesAroundTheInt16Range) {
  forPairs(
      [&](Operands& o) {
        const Soft a = o.int16Range();
        check.checkValue(a);
        check.checkPair(a, o.int16Range());
      },
      8);
}

// Ties made on purpose, one per operation and format.
TEST_F(ExtendedRealDifferential, ExactTies) {
  forPairs(
      [&](Operands& o) {
        // Sum and difference: a value and half of its last place, or a
        // power of two and a quarter of its last place, which is half a
        // place of the binade below.
        Soft a = o.normal(200, 0x7FFE - 200);
        const bool powerOfTwo = o.uniform(0, 3) == 0;
        if (powerOfTwo) a = Soft::fromBits(a.negative(), a.biasedExponent(), Soft::leadingBit);
        const int below = powerOfTwo ? 65 : 64;
        check.checkPair(
            a, Soft::fromBits(o.coin(), static_cast<std::uint16_t>(a.biasedExponent() - below),
                              Soft::leadingBit));

        // Product: two odd integers whose product has exactly 65 bits.
        const std::uint64_t p = (std::uint64_t{1} << 32) | (o.bits() >> 32) | 1;
        const Wide low = (Wide{1} << 64) / p + 1;
        const Wide high = ((Wide{1} << 65) - 1) / p;
        std::uint64_t q =
            static_cast<std::uint64_t>(low + static_cast<Wide>(o.bits()) % (high - low + 1));
        q |= 1;
        if (static_cast<Wide>(q) * p >> 65 != 0) q -= 2;
        const Soft scaleP =
            Soft::fromUnsigned(p) *
            Soft::fromBits(false, static_cast<std::uint16_t>(o.uniform(1, 0x7FFE - 63)),
                           Soft::leadingBit);
        check.checkPair(scaleP, Soft::fromUnsigned(q));

        // A product that lands among the subnormals exactly half a place
        // above a representable value.
        const int dropped = o.uniform(1, 63);
        const std::uint64_t pattern =
            ((o.bits() | Soft::leadingBit) & ~((std::uint64_t{2} << (dropped - 1)) - 1)) |
            (std::uint64_t{1} << (dropped - 1));
        const int exponentA = o.uniform(400, 16000);
        const Soft tieA = Soft::fromBits(o.coin(), static_cast<std::uint16_t>(exponentA), pattern);
        // tieA x 2^j with the last subnormal place at bit `dropped` of tieA.
        const int lsbA = exponentA - 16446;
        const int j = -16445 - dropped - lsbA;
        const Soft scaleDown =
            Soft::fromBits(false, static_cast<std::uint16_t>(j + 16383), Soft::leadingBit);
        check.checkPair(tieA, scaleDown);

        // Single: 24 kept bits and exactly half of the next place.
        const std::uint64_t singleTie =
            ((o.bits() | Soft::leadingBit) & 0xFFFFFF0000000000u) | (std::uint64_t{1} << 39);
        check.checkValue(Soft::fromBits(
            o.coin(), static_cast<std::uint16_t>(o.uniform(16383 - 126, 16383 + 127)), singleTie));
        // A single subnormal tie: the value has its leading bit at 2^(-127-t),
        // so the last subnormal place 2^-149 is its bit 41 + t.
        const int t = o.uniform(0, 22);
        const int lastPlaceBit = 41 + t;
        const std::uint64_t subnormalTie =
            ((o.bits() | Soft::leadingBit) & ~((std::uint64_t{1} << lastPlaceBit) - 1)) |
            (std::uint64_t{1} << (lastPlaceBit - 1));
        check.checkValue(
            Soft::fromBits(o.coin(), static_cast<std::uint16_t>(16383 - 127 - t), subnormalTie));
        // A 16-bit integer plus one half.
        const Soft halfInteger = Soft::fromInteger(o.uniform(-32800, 32800)) +
                                 Soft::fromBits(o.coin(), 16382, Soft::leadingBit);
        check.checkValue(halfInteger);
      },
      9);
}

}  // namespace
}  // namespace pairplot
