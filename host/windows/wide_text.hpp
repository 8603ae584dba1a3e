#pragma once
// Texts between the program's bytes and the Windows API's UTF-16. The
// program's names are bytes in a code page (the console's for what the user
// types, the system's ANSI one for the environment); the API takes wide
// characters.
#include <string>
#include <string_view>

namespace pairplot {

// The code page of what is typed at the console: the console's input code
// page, or, with no console, the system's OEM code page (DOS's own).
unsigned consoleCodePage();

std::wstring wideText(std::string_view text, unsigned codePage);
std::string narrowText(std::wstring_view text, unsigned codePage);

// The errno value that says what a Windows error code says, so that the
// host's failures read as they do on Linux (ENOENT, EACCES, ...).
int errnoForWindowsError(unsigned long windowsError);

}  // namespace pairplot
