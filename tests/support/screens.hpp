#pragma once
// The program's fixed screens, line by line, as the tests expect to see them.
#include <string>
#include <vector>

namespace pairplot::testing {

inline const std::vector<std::string> usageScreenLines{
    "Pairplotter version 1.0",
    "",
    "Syntax error - use:",
    "  PAIRPLOT filename",
    "",
    "Draws a scatter graph",
    "filename should be a data file containing ordered pairs",
};

}  // namespace pairplot::testing
