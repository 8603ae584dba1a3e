#pragma once
// The data layer of one run on a fresh stand-in PC with files in memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "tests/support/raised_error.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::testing {

struct DataFixture {
  explicit DataFixture(LineEnds ends = LineEnds::dos) : lineEnds(ends) { console.openConsole(); }

  // The lines read from `content` under DATA.DAT until the end test is true.
  std::vector<std::string> readAllLines(const std::string& content) {
    test.files.add("DATA.DAT", content);
    file.openDataFile("data.dat");
    std::vector<std::string> lines;
    while (!file.atEndOfFile()) lines.emplace_back(file.readLine());
    file.closeAllFiles();
    return lines;
  }

  LineEnds lineEnds;
  TestPc test;
  ErrorState errors;
  Console console{test.pc.video};
  DataFileAccess file{test.files, test.pc.keyboard, errors, lineEnds};
  ExtentScan scan{file, console, errors};
};

}  // namespace pairplot::testing
