#pragma once
// Whole files on the host's file system, for tests that prepare inputs and
// read back what a run left.
#include <string>

namespace pairplot::testing {

// Every byte of the file at `path`; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// Creates or replaces the file at `path` with exactly `content`.
void writeFile(const std::string& path, const std::string& content);

}  // namespace pairplot::testing
