#pragma once
// A fresh stand-in PC on the in-memory display for one test, with files held
// in memory and an environment of the test's choosing.
#include <map>
#include <string>

#include "host/none_presenter.hpp"
#include "platform/pc.hpp"
#include "tests/support/fake_dos_files.hpp"

namespace pairplot::testing {

struct TestPc {
  explicit TestPc(std::string commandTail = "", DisplayStart start = noneDisplayStart(),
                  std::map<std::string, std::string, std::less<>> environment = {})
      : pc(start, keys, files, Environment(std::move(environment)),
           ProgramSegment{std::move(commandTail)}, ProcessorFeatures::ofThisProcessor()) {}

  // The characters of one row (1-based), trailing blanks removed.
  std::string row(int row) const {
    std::string text;
    for (int column = 0; column < pc.video.columns(); ++column) {
      text += static_cast<char>(pc.video.cell({row - 1, column}).character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  NoneKeySource keys;
  FakeDosFiles files;
  Pc pc;
};

}  // namespace pairplot::testing
