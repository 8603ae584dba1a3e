#pragma once
// The command tail of a Windows command line: the text after the program's
// name, as DOS handed it over, blanks, tabs and all; the name ends at the
// first blank or tab outside double quotes (the C runtime's own rule), and
// the one blank after it is not part of the tail. A tail that is one name in
// double quotes, blanks around it aside, is that name: the way Windows users
// write a name with blanks in it.
#include <string>
#include <string_view>

namespace pairplot {

std::wstring commandTailOf(std::wstring_view commandLine);

}  // namespace pairplot
