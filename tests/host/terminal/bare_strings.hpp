#pragma once
// Finds the string sequences (DCS, APC, OSC) in what a program wrote that are
// not inside tmux's passthrough wrapper: a multiplexer would keep such a
// sequence for itself (tmux makes a bare APC the pane's title) rather than
// hand it on.
#include <string_view>
#include <vector>

namespace pairplot::testing {

// The offsets of every bare string sequence's escape.
inline std::vector<std::size_t> bareStringSequences(std::string_view bytes) {
  constexpr char escape = '\x1b';
  constexpr std::string_view wrapper = "\x1bPtmux;";
  std::vector<std::size_t> bare;
  std::size_t at = 0;
  while (at + 1 < bytes.size()) {
    if (bytes[at] != escape) {
      ++at;
      continue;
    }
    if (bytes.substr(at, wrapper.size()) == wrapper) {
      // Inside, every escape is doubled; a single one before a backslash ends it.
      at += wrapper.size();
      while (at + 1 < bytes.size() && !(bytes[at] == escape && bytes[at + 1] == '\\')) {
        at += bytes[at] == escape ? 2u : 1u;
      }
      at += 2;
      continue;
    }
    const char next = bytes[at + 1];
    if (next == 'P' || next == '_' || next == ']') bare.push_back(at);
    at += 2;
  }
  return bare;
}

}  // namespace pairplot::testing
