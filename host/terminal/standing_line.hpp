#pragma once
// A line that stands on the terminal while the program waits, and goes
// again without a trace before anything else is shown. It stands in one of
// two places:
// - on the cursor's own row, written over in place, when nothing else
//   writes to the terminal meanwhile (the program waits for a pipe);
// - on a row of its own above the user's typing, when the terminal echoes
//   what the user types below it (the program reads the keyboard): the rows
//   the typing takes are counted from the bytes typed (and what else is
//   written below it is told), so that the line is found again, written
//   over, or deleted, the rows below it moving up into its place. Its
//   owner writes it over only when every byte typed has been counted.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/terminal/error_stream.hpp"

namespace pairplot {

class StandingLine {
 public:
  enum class Place { inPlace, aboveTyping };

  StandingLine(std::unique_ptr<ErrorStreamTerminal> terminal, Place place);
  ~StandingLine();
  StandingLine(const StandingLine&) = delete;
  StandingLine& operator=(const StandingLine&) = delete;

  // Shows the text (cut to the terminal's width), or writes it over the
  // line that stands.
  void show(std::string_view text);
  // What the user typed while the line stood, as the terminal echoed it
  // below the line.
  void typed(std::span<const std::uint8_t> bytes);
  // Something else took this many rows below the line, the cursor at the
  // start of a row after them.
  void movedDown(int rows);
  // The line goes; the terminal is as if it had never stood.
  void takeAway();
  bool standing() const { return standing_; }

 private:
  std::string fitted(std::string_view text) const;
  void countEcho(std::uint8_t byte, int columns);
  bool pushedOffTheTop() const;

  std::unique_ptr<ErrorStreamTerminal> terminal_;
  Place place_;
  bool standing_ = false;
  // Above the typing: the rows from the line down to the cursor, less one,
  // and the column the echo has reached on the cursor's row.
  int rowsTyped_ = 0;
  int echoColumn_ = 0;
};

}  // namespace pairplot
