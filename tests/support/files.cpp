/*
 * Moves whole files through binary streams, so bytes pass unchanged; opening for writing empties a
 * file that already exists.
 */
#include "tests/support/files.hpp"

#include <fstream>
#include <sstream>

namespace pairplot::testing {

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

}  // namespace pairplot::testing
