#pragma once
// The DOS environment block: the program's environment variables, taken once
// when it starts.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pairplot {

class Environment {
 public:
  using Variables = std::map<std::string, std::string, std::less<>>;
  Environment() = default;
  explicit Environment(Variables variables) : variables_(std::move(variables)) {}
  static Environment fromProcess();

  std::optional<std::string_view> get(std::string_view name) const {
    const auto found = variables_.find(name);
    if (found == variables_.end()) return std::nullopt;
    return std::string_view(found->second);
  }

 private:
  Variables variables_;
};

}  // namespace pairplot
