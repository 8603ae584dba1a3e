#pragma once
// The error mechanism: every failing operation raises a numbered error that
// never returns; the run sequence turns it into a trap's screen or the
// standard error report.
#include <cstdint>
#include <source_location>

namespace pairplot {

#ifdef __cpp_lib_source_location
using SourceSite = std::source_location;
#else
// Clang before 15 cannot build the standard library's source_location (it
// lacks the builtin that needs); its older builtins give the same facts, and
// as default arguments they too are taken at the caller's site.
class SourceSite {
 public:
  static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                      const char* function = __builtin_FUNCTION(),
                                      std::uint_least32_t line = __builtin_LINE(),
                                      std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    SourceSite site;
    site.file_ = file;
    site.function_ = function;
    site.line_ = line;
    site.column_ = column;
    return site;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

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
// file name, line and column, so the same place gives the same number in
// every run and different places give different numbers.
std::uint32_t codePositionOf(const SourceSite& site);

// `site` is the place in the program whose call failed.
[[noreturn]] void raiseError(ErrorState& state, std::uint8_t number, const SourceSite& site);

inline bool isFatalError(std::uint8_t number) { return number >= 241; }

}  // namespace pairplot
