/*
 * Picks the characters for drawing the graph from the locale and the kind of terminal; the choices
 * depend on their arguments alone.
 */
#include "host/terminal/terminal_abilities.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace pairplot {

bool hasUtf8Locale(const Environment& environment) {
  for (const std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const auto value = environment.get(name);
    // An empty variable counts as unset. The first one with a value decides even when it says no:
    // LC_ALL=C wins over LANG=en_GB.UTF-8.
    if (!value || value->empty()) continue;
    // The character set follows the dot: C.UTF-8, en_GB.utf8, de_DE.UTF-8@euro.
    std::string codeset(value->substr(std::min(value->find('.'), value->size())));
    // A value without a dot, such as C or POSIX, has left an empty string here and so does not
    // count as UTF-8.
    codeset = codeset.substr(0, codeset.find('@'));
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return codeset == ".utf-8" || codeset == ".utf8";
  }
  return false;
}

bool isLinuxConsole(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }

TextDrawing chooseTextDrawing(std::string_view term, bool utf8Locale) {
  if (!utf8Locale) return TextDrawing::ascii;
  return isLinuxConsole(term) ? TextDrawing::blocks : TextDrawing::braille;
}

TextDrawing chooseWindowsConsoleDrawing(bool windowsTerminal) {
  return windowsTerminal ? TextDrawing::braille : TextDrawing::blocks;
}

}  // namespace pairplot
