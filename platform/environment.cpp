/*
 * Copies the process's variables into a map, each split at its first '=', so "A=b=c" gives name
 * "A" and value "b=c".
 */
#include "platform/environment.hpp"

#include <unistd.h>

namespace pairplot {

Environment Environment::fromProcess() {
  std::map<std::string, std::string, std::less<>> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace keeps the first entry if a name comes twice.
    variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return Environment(std::move(variables));
}

}  // namespace pairplot
