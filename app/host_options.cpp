/*
 * Picks out of the command tail the words meant for the tool itself, and builds its version line.
 * The tail is viewed, not copied: what tailAfterFollowWord returns points into the caller's text,
 * which must outlive it.
 */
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

std::optional<std::string_view> tailAfterFollowWord(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  tail.remove_prefix(start);
  if (!tail.starts_with(followWord)) return std::nullopt;
  tail.remove_prefix(followWord.size());
  // A blank or the end must follow the word: "--followed x" is no match, "--follow  a b" gives "a
  // b", and "--follow" alone gives an empty name.
  if (!tail.empty() && tail.front() != ' ') return std::nullopt;
  const std::size_t name = tail.find_first_not_of(' ');
  return name == std::string_view::npos ? std::string_view() : tail.substr(name);
}

std::string versionLine(PairRoute route) {
  const std::string arithmetic =
      extendedRealIsSoftware ? "software extended real" : "x87 extended real";
  return "pairplot 1.0 (" + arithmetic + ", " + pairRouteName(route) + ")\n";
}

}  // namespace pairplot
