/*
 * Turns the PAIRPLOT_ environment variables into one Settings value, reading each on its own. A
 * variable that is unset or empty leaves its field at the default and says nothing. The parsers
 * answer nullopt for text they refuse; the reader then adds a line to Settings::warnings and a
 * fallback holds, so a bad value does not stop the run. Refused text goes through shownName before
 * it is quoted, because the warning may reach a terminal.
 */
#include "app/settings.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "app/shown_text.hpp"

namespace pairplot {

namespace {

// Treats an empty variable as unset, so an empty PAIRPLOT_THREADS draws no warning. The result is
// a string of its own.
std::optional<std::string> nonEmpty(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

// A count of 1 to maxPassThreads in decimal digits, nothing else.
std::optional<unsigned> threadCount(std::string_view text) {
  // Three digits keep count at 999 or less, so the sum below cannot overflow. Leading zeros count
  // towards the length: "032" is 32, but "0032" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  unsigned count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<unsigned>(c - '0');
  }
  if (count < 1 || count > maxPassThreads) return std::nullopt;
  return count;
}

// PAIRPLOT_LINE_ENDS: one of lineEndNames; anything else keeps the
// original rule, with a warning.
void readLineEnds(const Environment& environment, Settings& settings) {
  const auto value = nonEmpty(environment, "PAIRPLOT_LINE_ENDS");
  if (!value) return;
  for (const auto& [name, lineEnds] : lineEndNames) {
    if (*value == name) {
      settings.lineEnds = lineEnds;
      return;
    }
  }
  settings.warnings.push_back("pairplot: PAIRPLOT_LINE_ENDS=" + shownName(*value) +
                              " is not one of dos, any; lines end as on DOS (dos)");
}

// A whole number of bytes, or of KiB, MiB, GiB or TiB with K, M, G or T
// after it (either case); nothing else, and nothing beyond 64 bits.
std::optional<std::uint64_t> sizeIn(std::string_view text) {
  std::uint64_t unit = 1;
  constexpr std::string_view suffixes = "KMGTkmgt";
  if (const std::size_t at = text.empty() ? std::string_view::npos : suffixes.find(text.back());
      at != std::string_view::npos) {
    // The suffix's place modulo 4 gives the power of 1024 for either case: 'm' is at 5, so the
    // shift is 10 * (1 + 1) = 20, one MiB.
    unit = std::uint64_t{1} << (10 * (at % 4 + 1));
    text.remove_suffix(1);
  }
  // Checked again after the suffix is gone, so "K" alone is refused. UINT64_MAX has 20 digits.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since a wrapped product would look valid: after
    // 1844674407370955161 a 5 still fits, a 6 does not.
    if (count > (UINT64_MAX - digit) / 10) return std::nullopt;
    count = count * 10 + digit;
  }
  // The unit can overflow too: 16777215T fits, 16777216T would be 2^64.
  if (count > UINT64_MAX / unit) return std::nullopt;
  return count * unit;
}

// Zero is a size like others, so "0" sets a limit of no bytes, which differs from leaving
// spoolLimit unset.
void readSpoolLimit(const Environment& environment, Settings& settings) {
  const auto value = nonEmpty(environment, "PAIRPLOT_SPOOL_LIMIT");
  if (!value) return;
  if (const auto bytes = sizeIn(*value)) {
    settings.spoolLimit = SizeSetting{*bytes, *value};
    return;
  }
  settings.warnings.push_back("pairplot: PAIRPLOT_SPOOL_LIMIT=" + shownName(*value) +
                              " is not a size (bytes, or a number with K, M, G or T); a pipe "
                              "is kept while its file system has room");
}

// PAIRPLOT_FOLLOW: 1 follows the data, 0 does not; anything else does not,
// with a warning.
void readFollow(const Environment& environment, Settings& settings) {
  const auto value = nonEmpty(environment, "PAIRPLOT_FOLLOW");
  if (!value || *value == "0") return;
  if (*value == "1") {
    settings.follow = true;
    return;
  }
  settings.warnings.push_back("pairplot: PAIRPLOT_FOLLOW=" + shownName(*value) +
                              " is not 1 or 0; the data are read once (0)");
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
      // An unknown name shows nothing instead of falling back to the automatic default.
      settings.display = DisplayChoice::none;
      settings.warnings.push_back("pairplot: PAIRPLOT_DISPLAY=" + shownName(*display) +
                                  " is not one of auto, terminal, kitty, sixel, iterm2, symbols, "
                                  "window, none; showing nothing (none)");
    }
  }
  readLineEnds(environment, settings);
  readSpoolLimit(environment, settings);
  readFollow(environment, settings);
  if (const auto threads = nonEmpty(environment, "PAIRPLOT_THREADS")) {
    // A refused count leaves threads empty, the same state as unset.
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
