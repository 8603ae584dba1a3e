#include "app/shortest_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pairplot {

namespace {

// The value with an exponent and the fewest digits that read back as it:
// printf rounds correctly, so the first precision that reads back gives the
// nearest of the shortest.
std::string withExponent(float value) {
  char text[32];
  for (int precision = 0;; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value || precision >= 9) return text;
  }
}

// The same digits without an exponent. A whole number is written in full,
// as its exact value (every single from 2^24 on is whole).
std::string plain(float value, std::string_view scientific) {
  const bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  std::string out = negative ? "-" : "";
  if (exponent >= static_cast<int>(digits.size()) - 1) {
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    return out + whole;
  }
  if (exponent >= 0) {
    const auto point = static_cast<std::size_t>(exponent) + 1;
    return out + digits.substr(0, point) + "." + digits.substr(point);
  }
  return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace

std::string shortestText(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string scientific = withExponent(value);
  std::string fixed = plain(value, scientific);
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace pairplot
