/*
 * Records a failure in ErrorState, then unwinds by throwing RaisedError, whose flag says whether
 * the armed trap takes it.
 */
#include "core/errors.hpp"

#include <string_view>

namespace pairplot {

std::uint32_t codePositionOf(const SourceSite& site) {
  // FNV-1a over the file's base name, then the line: independent of where
  // the source tree was built.
  std::string_view file(site.file_name());
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint32_t byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (const char c : file) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) mix((site.line() >> shift) & 0xFFu);
  // Zero becomes 1 to keep the position non-zero.
  return hash == 0 ? 1 : hash;
}

void raiseError(ErrorState& state, std::uint8_t number, const SourceSite& site) {
  // A pending number wins and is used up: pending 6 with a raised 5 reports 6.
  if (state.pendingError != 0) {
    number = state.pendingError;
    state.pendingError = 0;
  }
  state.errorNumber = number;
  // Fatal numbers bypass the trap and leave codePosition unchanged.
  if (isFatalError(number)) throw RaisedError{false};
  state.codePosition = codePositionOf(site);
  if (state.handling || state.trapHandler == TrapHandler::none) throw RaisedError{false};
  // Stays set, so an error raised while the trap runs goes to the standard report.
  state.handling = true;
  throw RaisedError{true};
}

}  // namespace pairplot
