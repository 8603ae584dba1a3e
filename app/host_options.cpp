/*
 * Matches a whole command tail against the option words and builds the version text; neither
 * function looks at files.
 */
#include "app/host_options.hpp"

#include "platform/extended_real.hpp"

namespace pairplot {

HostOption hostOptionOf(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  // On a tail of blanks alone, substr(npos) would throw, so an empty view stands in and matches no
  // option.
  tail = start == std::string_view::npos ? std::string_view() : tail.substr(start);
  if (tail == "--help" || tail == "-h") return HostOption::help;
  if (tail == "--version") return HostOption::version;
  return HostOption::none;
}

std::string versionLine(PairRoute route) {
  const std::string arithmetic =
      extendedRealIsSoftware ? "software extended real" : "x87 extended real";
  return "pairplot 1.0 (" + arithmetic + ", " + pairRouteName(route) + ")\n";
}

}  // namespace pairplot
