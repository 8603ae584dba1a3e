#include "app/host_options.hpp"

#include "platform/extended_real.hpp"

namespace pairplot {

HostOption hostOptionOf(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  tail = start == std::string_view::npos ? std::string_view() : tail.substr(start);
  if (tail == "--help" || tail == "-h") return HostOption::help;
  if (tail == "--version") return HostOption::version;
  return HostOption::none;
}

std::string versionLine() {
#if defined(PAIRPLOT_SOFT_EXTENDED)
  return "pairplot 1.0 (software extended real)\n";
#else
  return "pairplot 1.0 (x87 extended real)\n";
#endif
}

}  // namespace pairplot
