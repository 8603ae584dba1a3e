#pragma once
// The shortest text that reads back as the same single, written as
// std::to_chars writes it (plain or with an exponent, whichever is shorter,
// plain on a tie), made from printf and strtof, which every host's C
// library has, so that the messages read alike on every host (the page's
// C++ library has no floating-point to_chars).
#include <string>

namespace pairplot {

std::string shortestText(float value);

}  // namespace pairplot
