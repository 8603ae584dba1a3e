#include "app/settings.hpp"

#include <array>
#include <string>
#include <utility>

#include "app/shown_text.hpp"

namespace pairplot {

namespace {

std::optional<std::string> nonEmpty(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

// A count of 1 to maxPassThreads in decimal digits, nothing else.
std::optional<unsigned> threadCount(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<unsigned>(c - '0');
  }
  if (count < 1 || count > maxPassThreads) return std::nullopt;
  return count;
}

}  // namespace

Settings readSettings(const Environment& environment) {
  Settings settings;
  settings.snapshotPath = nonEmpty(environment, "PAIRPLOT_SNAPSHOT");
  settings.screenPath = nonEmpty(environment, "PAIRPLOT_SCREEN");
  if (const auto display = nonEmpty(environment, "PAIRPLOT_DISPLAY")) {
    bool known = false;
    for (const auto& [name, choice] : displayNames) {
      if (*display == name) {
        settings.display = choice;
        known = true;
      }
    }
    if (!known) {
      settings.display = DisplayChoice::none;
      settings.warnings.push_back("pairplot: PAIRPLOT_DISPLAY=" + shownName(*display) +
                                  " is not one of auto, terminal, kitty, sixel, iterm2, symbols, "
                                  "window, none; showing nothing (none)");
    }
  }
  if (const auto ends = nonEmpty(environment, "PAIRPLOT_LINE_ENDS")) {
    if (*ends == "any") {
      settings.lineEnds = LineEnds::any;
    } else if (*ends != "dos") {
      settings.warnings.push_back("pairplot: PAIRPLOT_LINE_ENDS=" + *ends +
                                  " is not one of dos, any; lines end as on DOS (dos)");
    }
  }
  if (const auto threads = nonEmpty(environment, "PAIRPLOT_THREADS")) {
    settings.threads = threadCount(*threads);
    if (!settings.threads) {
      settings.warnings.push_back("pairplot: PAIRPLOT_THREADS=" + shownName(*threads) +
                                  " is not a count from 1 to " + std::to_string(maxPassThreads) +
                                  "; using one a processor");
    }
  }
  return settings;
}

}  // namespace pairplot
