#pragma once
// The words of each hint after a run (run_notes.hpp), in one table: the
// program's, for a person at a shell, which name the commands and settings
// that help there; and the page's, for a person with a file chooser and a
// checkbox, which name only what the page offers. What each hint is about
// is found once (run_notes.cpp); only its words differ.
#include <array>
#include <cstdint>
#include <string>

namespace pairplot {

// Whose words the lines after a run are in.
enum class NoteWords : std::uint8_t { program, page };

enum class Hint : std::uint8_t {
  oneNameOfSeveralWords,  // the whole tail names no file, its words each do
  questionMarkInName,     // a ? asked for the usage screen
  starInName,             // a * matched no file
  pipeNotKept,            // a pipe's bytes could not be kept for the second pass
  directory,
  cannotOpen,  // with the host's reason
  utf16,
  byteOrderMark,
  lineFeedsAlone,
  heading,
  noData,
  standardInputUnnamed,  // no name, and standard input holds data
};

inline constexpr std::array<Hint, 12> everyHint{Hint::oneNameOfSeveralWords,
                                                Hint::questionMarkInName,
                                                Hint::starInName,
                                                Hint::pipeNotKept,
                                                Hint::directory,
                                                Hint::cannotOpen,
                                                Hint::utf16,
                                                Hint::byteOrderMark,
                                                Hint::lineFeedsAlone,
                                                Hint::heading,
                                                Hint::noData,
                                                Hint::standardInputUnnamed};

struct HintFacts {
  std::string name;     // the file's name as typed, shown safely (shownName)
  bool stream = false;  // the bytes came as a stream, not from a file of that name
  std::string reason;   // why a pipe could not be kept, or the host's reason an open failed
};

// The hint's line, "pairplot: " first, in the words asked for.
std::string hintLine(Hint hint, const HintFacts& facts, NoteWords words);

}  // namespace pairplot
