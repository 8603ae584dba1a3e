#pragma once
// The error mechanism: every failing operation raises a numbered error that
// never returns; the run sequence turns it into a trap's screen or the
// standard error report.
#include <cstdint>

namespace pairplot {

// A place in the program: the file and line of a call, taken at the
// caller's site when used as a default argument. The compilers' builtins
// give it alike with GCC, clang and emscripten's libc++ (which has no
// std::source_location); the column is left out, because the compilers
// count it differently (GCC at the call's parenthesis, clang at its start)
// and the code positions must agree on every host.
class SourceSite {
 public:
  static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                      std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceSite site;
    site.file_ = file;
    site.line_ = line;
    return site;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};

enum class TrapHandler { none, notFoundHandler, badFormatHandler };

struct ErrorState {
  std::uint8_t errorNumber = 0;
  std::uint32_t codePosition = 0;
  TrapHandler trapHandler = TrapHandler::none;
  bool handling = false;
  std::uint8_t pendingError = 0;

  // A floating-point exception that does not stop its operation: only the
  // first one is kept, to replace the number of the next error raised.
  void recordPending(std::uint8_t number) {
    if (pendingError == 0) pendingError = number;
  }
};

// Numbers of the pending floating-point errors.
inline constexpr std::uint8_t overflowError = 6;
inline constexpr std::uint8_t divisionByZeroError = 11;
inline constexpr std::uint8_t illegalCallError = 5;

// Unwinds to the run sequence. `toHandler` says whether the armed trap takes
// the error; otherwise the standard error report follows.
struct RaisedError {
  bool toHandler = false;
};

// The code position of a call site: a stable non-zero number derived from its
// file name and line, so the same place gives the same number in every run
// and on every host, and different places give different numbers (no line
// of the program makes two calls that can fail).
std::uint32_t codePositionOf(const SourceSite& site);

// `site` is the place in the program whose call failed.
[[noreturn]] void raiseError(ErrorState& state, std::uint8_t number, const SourceSite& site);

inline bool isFatalError(std::uint8_t number) { return number >= 241; }

}  // namespace pairplot
