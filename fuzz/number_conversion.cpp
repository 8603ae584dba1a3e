// Number text to real and the store into a single, on arbitrary bytes.
//
// Properties checked, none of them taken from the converter's own code:
// - the result is always finite;
// - storing it either keeps the destination and leaves error 6 pending
//   (exactly when the rounded single would be infinite), or stores the
//   rounded single with nothing pending;
// - a text with no digit gives a zero carrying the sign;
// - a decimal text of at most 18 significant digits whose power of ten is
//   exact (|k| <= 27) is the correctly rounded extended value, which the C
//   library's strtold gives independently;
// - an exponent that saturates gives 2^127 or zero, with the sign;
// - digits beyond the 18th significant one do not matter;
// - a radix form gives a whole number in the signed 16-bit range.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/number_text.hpp"
#include "fuzz/fuzz_support.hpp"

static_assert(LDBL_MANT_DIG == 64, "the oracles compare with the C library's x87 long double");

namespace pairplot::fuzzing {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isFinite(ExtendedReal value) { return value - value == extendedFromInteger(0); }

// The decimal form read the plain way, for the oracle.
struct DecimalText {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  bool hasExponent = false;
  bool negativeExponent = false;
  std::string exponentDigits;
};

DecimalText readDecimal(std::string_view text) {
  DecimalText d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  while (i < text.size() && isDigit(text[i])) d.integerDigits += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) d.fractionDigits += text[i++];
  }
  if (d.integerDigits.empty() && d.fractionDigits.empty()) return d;
  if (i < text.size() && std::strchr("eEdD", text[i]) != nullptr && text[i] != '\0') {
    d.hasExponent = true;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      d.negativeExponent = text[i++] == '-';
    }
    while (i < text.size() && isDigit(text[i])) d.exponentDigits += text[i++];
  }
  return d;
}

void checkZero(ExtendedReal value, bool negative) {
  PAIRPLOT_FUZZ_CHECK(value == extendedFromInteger(0));
  PAIRPLOT_FUZZ_CHECK(signBit(value) == negative);
}

// Digits after the 18th significant one are cut off, never rounded: turning
// them all into zeros gives the same value, bit for bit.
void checkCutOff(const DecimalText& d, std::size_t firstSignificant, ExtendedReal value) {
  std::string digits = d.integerDigits + d.fractionDigits;
  for (std::size_t i = firstSignificant + 18; i < digits.size(); ++i) digits[i] = '0';
  std::string text = d.negative ? "-" : "";
  text += digits.substr(0, d.integerDigits.size()) + "." + digits.substr(d.integerDigits.size());
  if (d.hasExponent) text += (d.negativeExponent ? "e-" : "e+") + d.exponentDigits;
  const ExtendedReal cut = convertNumber(text);
  PAIRPLOT_FUZZ_CHECK(cut == value && signBit(cut) == signBit(value));
}

void checkDecimal(std::string_view text, ExtendedReal value) {
  const DecimalText d = readDecimal(text);
  if (d.integerDigits.empty() && d.fractionDigits.empty()) {
    checkZero(value, d.negative);
    return;
  }
  const std::string allDigits = d.integerDigits + d.fractionDigits;
  const std::size_t firstSignificant = allDigits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) {
    checkZero(value, d.negative);
    return;
  }
  std::string exponentDigits = d.exponentDigits;
  exponentDigits.erase(0, std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size()));
  // A run of exponent digits stops growing at 9999; texts of fewer than 4900
  // bytes cannot move the point far enough to bring such a number back.
  if (exponentDigits.size() > 4 || (exponentDigits.size() == 4 && exponentDigits >= "9999")) {
    if (text.size() >= 4900) return;
    if (d.negativeExponent) {
      checkZero(value, d.negative);
    } else {
      const long double twoTo127 = std::ldexp(1.0L, 127);
      PAIRPLOT_FUZZ_CHECK(hostFromExtended(value) == (d.negative ? -twoTo127 : twoTo127));
    }
    return;
  }
  const std::string significant = allDigits.substr(firstSignificant);
  if (significant.size() > 18) {
    checkCutOff(d, firstSignificant, value);
    return;
  }
  const long exponent =
      (exponentDigits.empty() ? 0 : std::stol(exponentDigits)) * (d.negativeExponent ? -1 : 1);
  const long k = exponent - static_cast<long>(d.fractionDigits.size());
  if (k < -27 || k > 27) return;
  const std::string canonical = (d.negative ? "-" : "") + significant + "e" + std::to_string(k);
  const long double expected = std::strtold(canonical.c_str(), nullptr);
  const long double got = hostFromExtended(value);
  if (got != expected) {
    std::fprintf(stderr, "text [%.*s] canonical %s: %.21Lg != %.21Lg\n",
                 static_cast<int>(text.size()), text.data(), canonical.c_str(), got, expected);
  }
  PAIRPLOT_FUZZ_CHECK(got == expected);
}

void checkRadix(ExtendedReal value) {
  const auto whole = roundHalfEvenToInt16(value);
  PAIRPLOT_FUZZ_CHECK(whole.has_value());
  PAIRPLOT_FUZZ_CHECK(extendedFromInteger(*whole) == value);
}

void checkStore(ExtendedReal value) {
  const float sentinel = -7.25f;
  float destination = sentinel;
  ErrorState errors;
  storeSingle(errors, value, destination);
  const float rounded = static_cast<float>(hostFromExtended(value));
  const bool overflows = std::isinf(rounded);
  if (overflows) {
    PAIRPLOT_FUZZ_CHECK(fuzzing::sameBits(destination, sentinel));
    PAIRPLOT_FUZZ_CHECK(errors.pendingError == overflowError);
  } else {
    PAIRPLOT_FUZZ_CHECK(fuzzing::sameBits(destination, rounded));
    PAIRPLOT_FUZZ_CHECK(errors.pendingError == 0);
  }
  // A pending error already there is kept.
  ErrorState earlier;
  earlier.pendingError = 11;
  float other = sentinel;
  storeSingle(earlier, value, other);
  PAIRPLOT_FUZZ_CHECK(earlier.pendingError == 11);
}

// convertAndStore, the route data lines take, for the text alone and in
// padded storage whose padding reads as more digits: the same bits and the
// same pending error as converting and storing apart.
void checkRoutesAgree(Text text, ExtendedReal value) {
  ErrorState apartErrors;
  float apart = -7.25f;
  storeSingle(apartErrors, value, apart);
  std::string storage(text);
  storage.append("1234567.5e5" + std::string(textPadding, '9'));
  const PaddedText padded = PaddedText::inPaddedStorage(Text(storage.data(), text.size()));
  for (int route = 0; route < 2; ++route) {
    ErrorState errors;
    float stored = -7.25f;
    if (route == 0) {
      convertAndStore(errors, text, stored);
    } else {
      convertAndStore(errors, padded, stored);
    }
    PAIRPLOT_FUZZ_CHECK(fuzzing::sameBits(stored, apart));
    PAIRPLOT_FUZZ_CHECK(errors.pendingError == apartErrors.pendingError);
  }
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  const Text text(reinterpret_cast<const char*>(data), size);
  const ExtendedReal value = convertNumber(text);
  PAIRPLOT_FUZZ_CHECK(isFinite(value));
  checkStore(value);
  checkRoutesAgree(text, value);

  std::size_t start = 0;
  while (start < size && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  const Text number = text.substr(start);
  if (!number.empty() && number.front() == '&') {
    checkRadix(value);
  } else {
    checkDecimal(number, value);
  }
  return 0;
}
