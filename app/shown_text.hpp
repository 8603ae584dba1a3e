#pragma once
// Bytes of the user's file and of its name, made safe to write to a
// terminal: no byte of them may reach it as a control sequence.
#include <string>
#include <string_view>

namespace pairplot {

// A line's bytes in double quotes, with control bytes, bytes over 127, the
// backslash and the quote written as escapes (\x1b, \x80, \\, \"); followed
// by "..." when `cut` says the line went on.
std::string quotedLine(std::string_view bytes, bool cut);

// A file name as it is shown in a message: valid UTF-8 stays as it is;
// control characters and bytes that are no UTF-8 are written as \xNN.
std::string shownName(std::string_view name);

// A file name as a POSIX shell reads it back: in single quotes unless it
// holds only characters no shell treats specially.
std::string shellWord(std::string_view name);

}  // namespace pairplot
