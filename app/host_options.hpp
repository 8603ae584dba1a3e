#pragma once
// The words a Linux user types to ask a tool about itself. The command tail
// stays the file name: "--help", "-h" or "--version" as the whole tail mean
// these only where no file of that name can be opened.
#include <optional>
#include <string>
#include <string_view>

#include "data/pair_extraction.hpp"

namespace pairplot {

enum class HostOption { none, help, version };

// The option the whole tail spells, if any (leading blanks aside); whether
// a file of that name exists is the caller's to check.
HostOption hostOptionOf(std::string_view tail);

// The word that asks for the data to be followed, before the name.
inline constexpr std::string_view followWord = "--follow";

// The tail after a first word --follow (leading blanks aside, and the
// blanks after the word), when the tail starts with that word; whether a
// file named by the whole tail exists is the caller's to check.
std::optional<std::string_view> tailAfterFollowWord(std::string_view tail);

// The one line --version writes to standard output: the version, how this
// build does its extended-real arithmetic and which route reads the lines
// on this processor, as in "pairplot 1.0 (x87 extended real, AVX2 lines)".
std::string versionLine(PairRoute route);

}  // namespace pairplot
