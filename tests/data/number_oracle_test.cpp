// The conversion against independent answers: glibc's strtold for texts
// whose power of ten is exact, and a collection of correctly rounded singles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/number_text.hpp"
#include "platform/bit_cast.hpp"
#include "tests/support/hex.hpp"

#ifndef PAIRPLOT_CORPUS_PATH
#error "PAIRPLOT_CORPUS_PATH must name the decimal32 corpus"
#endif

namespace pairplot {
namespace {

using testing::hex32;

struct Generated {
  std::string text;    // as the program reads it
  std::string oracle;  // the same number as strtold reads it
};

// A decimal text with 1 to 18 significant digits whose scale k (the power of
// ten applied to the digits as an integer) lies in -27..27, written in the
// forms the data files use: signs, points anywhere, leading zeros, and
// exponents with E, e, D or d.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

  Generated next() {
    const int digitCount = pick(1, 18);
    std::string digits(1, static_cast<char>('0' + pick(1, 9)));
    for (int i = 1; i < digitCount; ++i) digits += static_cast<char>('0' + pick(0, 9));
    const int k = pick(-27, 27);

    std::string body;
    int pointPosition = digitCount;  // digits before the point, or minus the zeros after it
    switch (pick(0, 3)) {
      case 0:  // no point
        body = std::string(static_cast<std::size_t>(pick(0, 2)), '0') + digits;
        break;
      case 1: {  // a point among or after the digits
        const int before = pick(1, digitCount);
        body = digits.substr(0, static_cast<std::size_t>(before)) + "." +
               digits.substr(static_cast<std::size_t>(before));
        pointPosition = before;
        break;
      }
      default: {  // a point before the digits, perhaps with zeros between
        const int zeros = pick(0, 3);
        body = std::string(pick(0, 1) == 1 ? "0." : ".") +
               std::string(static_cast<std::size_t>(zeros), '0') + digits;
        pointPosition = -zeros;
        break;
      }
    }
    const int exponent = k - pointPosition + digitCount;
    const char sign = "  +-"[pick(0, 3)];
    std::string prefix = sign == ' ' ? "" : std::string(1, sign);

    Generated generated;
    if (exponent == 0 && pick(0, 1) == 0) {
      generated.text = prefix + body;
      generated.oracle = generated.text;
    } else {
      const char letter = "EeDd"[pick(0, 3)];
      std::string exponentText = std::to_string(exponent);
      if (exponent >= 0 && pick(0, 1) == 0) exponentText = "+" + exponentText;
      generated.text = prefix + body + letter + exponentText;
      generated.oracle = prefix + body + "e" + exponentText;
    }
    return generated;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::mt19937_64 random_;
};

// convertAndStore, the route the data lines take, must leave the same bits
// and the same pending error as converting and storing apart: for a plain
// text, and for one in padded storage whose padding holds digits, points and
// exponents that must not be read as part of the number.
void expectSameByTheShortRoute(const std::string& text, const ErrorState& apart,
                               float storedApart) {
  const std::string padding = "9.9e9D9,9 9-9+99999999999999999999999999999";
  const std::string padded = text + padding;
  const auto check = [&](const char* route, auto&& convert) {
    ErrorState errors;
    float stored = 0.0f;
    convert(errors, stored);
    EXPECT_EQ(errors.pendingError, apart.pendingError)
        << route << " \"" << text.substr(0, 80) << '"';
    EXPECT_EQ(hex32(bitCast<std::uint32_t>(stored)), hex32(bitCast<std::uint32_t>(storedApart)))
        << route << " \"" << text.substr(0, 80) << '"';
  };
  check("text", [&](ErrorState& errors, float& stored) { convertAndStore(errors, text, stored); });
  check("padded", [&](ErrorState& errors, float& stored) {
    convertAndStore(errors, PaddedText::inPaddedStorage(Text(padded.data(), text.size())), stored);
  });
}

// The decimal digits of a positive integer.
std::string decimalDigits(unsigned __int128 value) {
  std::string digits;
  for (; value != 0; value /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
  }
  return digits;
}

// The text, and its negation, by convertAndStore against the extended route
// apart.
void expectTheExtendedRoutesBits(const std::string& text) {
  ErrorState errors;
  float stored = 0.0f;
  storeSingle(errors, convertNumber(text), stored);
  expectSameByTheShortRoute(text, errors, stored);
  expectSameByTheShortRoute("-" + text, errors, -stored);
}

// Midpoints between two singles, q x 2^e for an odd q of 25 bits, written
// out exactly or cut to 18 digits just below: the values nearest to where a
// single rounds one way or the other.
TEST(ConvertAndStore, MidpointsBetweenSinglesRoundAsTheExtendedRouteDoes) {
  std::mt19937_64 random(77);
  int checked = 0;
  for (int e = -24; e <= 36; ++e) {
    for (int i = 0; i < 400; ++i) {
      const std::uint64_t q = (std::uint64_t{1} << 24) | (random() & 0xFFFFFEu) | 1u;
      // q x 2^e exactly: an integer, or q x 5^-e with the point -e places in.
      std::string text;
      if (e >= 0) {
        if (e > 35) break;  // beyond 18 digits
        text = std::to_string(q << e);
      } else {
        unsigned __int128 scaled = q;
        for (int n = 0; n < -e; ++n) scaled *= 5;
        text = decimalDigits(scaled) + "E-" + std::to_string(-e);
      }
      expectTheExtendedRoutesBits(text);
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
  // An exact midpoint goes to the even single: 2^23 + 1/2 to 2^23.
  ErrorState errors;
  float stored = 0.0f;
  convertAndStore(errors, "8388608.5", stored);
  EXPECT_EQ(stored, 8388608.0f);
}

// The plain decimals of up to 15 digits that the double route takes, next to
// midpoints between singles: each midpoint written out when it has 15
// digits or fewer, else cut to 15 digits and that last digit raised by one,
// which lands from a fraction of a double's last unit to a few dozen of them
// on either side. The route's product is off by up to two units, so the
// nearest of these must be left to the next routes.
TEST(ConvertAndStore, PlainDecimalsNextToMidpointsRoundAsTheExtendedRouteDoes) {
  std::mt19937_64 random(2027);
  int checked = 0;
  for (int e = -40; e <= 24; ++e) {
    for (int i = 0; i < 300; ++i) {
      const std::uint64_t q = (std::uint64_t{1} << 24) | (random() & 0xFFFFFEu) | 1u;
      // q x 2^e = digits x 10^-places exactly.
      unsigned __int128 digits = q;
      int places = 0;
      if (e >= 0) {
        digits <<= e;
      } else {
        for (int n = 0; n < -e; ++n) digits *= 5;
        places = -e;
      }
      std::string exact = decimalDigits(digits);
      if (static_cast<int>(exact.size()) <= places) {
        std::string zeros(static_cast<std::size_t>(places) + 1 - exact.size(), '0');
        zeros += exact;
        exact = zeros;
      }
      const auto plain = [&](const std::string& text) {
        // The point `places` digits from the end.
        const std::size_t before = text.size() - static_cast<std::size_t>(places);
        std::string withPoint = text.substr(0, before);
        withPoint += '.';
        withPoint += text.substr(before);
        return withPoint;
      };
      std::vector<std::string> texts;
      if (exact.size() <= 15) {
        texts.push_back(plain(exact));
      } else {
        const std::size_t cut = exact.size() - 15;
        if (static_cast<int>(cut) > places) continue;  // the integer part alone is too long
        std::string below = exact.substr(0, 15);
        std::string above = below;
        for (std::size_t at = above.size(); at-- > 0;) {
          if (above[at] != '9') {
            ++above[at];
            break;
          }
          above[at] = '0';
        }
        places -= static_cast<int>(cut);
        if (above[0] == '0') continue;  // carried out of all 15 digits
        texts.push_back(plain(below));
        texts.push_back(plain(above));
      }
      for (const std::string& text : texts) {
        expectTheExtendedRoutesBits(text);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

TEST(ConvertNumberOracle, TwoStepRoundingEqualsStrtoldThenFloat) {
  TextGenerator generator(20240601);
  constexpr int sampleSize = 1'000'000;
  int mismatches = 0;
  for (int i = 0; i < sampleSize; ++i) {
    const Generated g = generator.next();
    const float expected = static_cast<float>(std::strtold(g.oracle.c_str(), nullptr));
    ErrorState errors;
    float stored = 0.0f;
    storeSingle(errors, convertNumber(g.text), stored);
    const bool overflowed = errors.pendingError == overflowError;
    expectSameByTheShortRoute(g.text, errors, stored);
    bool same = false;
    if (std::isinf(expected)) {
      same = overflowed && stored == 0.0f;
    } else {
      same = !overflowed && bitCast<std::uint32_t>(stored) == bitCast<std::uint32_t>(expected);
    }
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << '"' << g.text << "\": got "
                    << (overflowed ? std::string("overflow")
                                   : hex32(bitCast<std::uint32_t>(stored)))
                    << ", strtold gives " << hex32(bitCast<std::uint32_t>(expected));
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ConvertNumberOracle, MatchesTheCorrectlyRoundedCorpus) {
  std::ifstream corpus(PAIRPLOT_CORPUS_PATH);
  ASSERT_TRUE(corpus) << "cannot read " << PAIRPLOT_CORPUS_PATH;
  std::string line;
  int lines = 0;
  int mismatches = 0;
  while (std::getline(corpus, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = line.substr(0, tab);
    const auto listed = static_cast<std::uint32_t>(std::stoul(line.substr(tab + 1), nullptr, 16));
    ++lines;
    ErrorState errors;
    float stored = 0.0f;
    storeSingle(errors, convertNumber(text), stored);
    const bool overflowed = errors.pendingError == overflowError;
    expectSameByTheShortRoute(text, errors, stored);
    const std::uint32_t bits = bitCast<std::uint32_t>(stored);
    bool same = false;
    if ((listed & 0x7FFFFFFFu) == 0x7F800000u) {
      // Infinity: the value overflows on storing, or its decimal exponent is
      // beyond the extended range and it saturates at 2^127.
      same = overflowed ? bits == 0 : bits == ((listed & 0x80000000u) | 0x7F000000u);
    } else {
      same = !overflowed && bits == listed;
    }
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << '"' << text.substr(0, 80) << "\": got "
                    << (overflowed ? std::string("overflow") : hex32(bits)) << ", listed "
                    << hex32(listed);
    }
  }
  EXPECT_GT(lines, 45000);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace pairplot
