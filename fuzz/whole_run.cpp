// A whole run of the program on the in-memory display, with the fuzzer's
// bytes as the data file.
//
// Whatever the bytes, the run ends with every file closed and the display
// back in its start mode, showing exactly one of the outcomes a data file can
// have, with its exit status: the normal end (an empty screen, 0), the format
// screen or the standard error report (1). A line longer than 2030 bytes in
// the first pass must end in the report. The first pass tells its observer
// of lines without a pair exactly when it prints "Error in data".
#include <string>
#include <vector>

#include "driver/run_sequence.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/support/pass_recorder.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::fuzzing {
namespace {

enum class Outcome { normalEnd, formatScreen, errorReport, other };

std::vector<std::string> screenRows(const testing::TestPc& pc) {
  std::vector<std::string> rows;
  for (int row = 1; row <= pc.pc.video.rows(); ++row) rows.push_back(pc.row(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool isErrorReport(const std::string& row) {
  // "Error N" with N from 1 to 255, then the code position.
  if (row.rfind("Error ", 0) != 0) return false;
  std::size_t at = 6;
  int number = 0;
  while (at < row.size() && row[at] >= '0' && row[at] <= '9')
    number = number * 10 + (row[at++] - '0');
  if (at == 6 || number < 1 || number > 255) return false;
  return row.substr(at).rfind(" at pgm-ctr: ", 0) == 0;
}

Outcome outcomeOf(const std::vector<std::string>& rows) {
  if (rows.empty()) return Outcome::normalEnd;
  const std::vector<std::string> formatScreen{"Pairplotter version 1.0", "",
                                              "Error - File format is invalid",
                                              "Type PAIRPLT /? for more information"};
  if (rows == formatScreen) return Outcome::formatScreen;
  // The report follows whatever the first pass printed, on a line of its own.
  if (isErrorReport(rows.back())) {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
      if (!rows[i].empty() && rows[i] != "Error in data") return Outcome::other;
    }
    return Outcome::errorReport;
  }
  return Outcome::other;
}

// True when a line of more than 2030 bytes is met before the file's end
// (a carriage return ends a line, a byte 26 the file).
bool hasOverlongLine(std::string_view content) {
  std::size_t length = 0;
  for (const char c : content) {
    if (c == '\x1a') break;
    if (c == '\r') {
      length = 0;
    } else if (++length > maxTextLength) {
      return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  const std::string content(reinterpret_cast<const char*>(data), size);
  testing::TestPc pc("data.dat");
  pc.files.add("DATA.DAT", content);

  testing::PassRecorder passes;
  Program program(pc.pc, passes);
  const int status = program.run();
  PAIRPLOT_FUZZ_CHECK(pc.files.openHandles() == 0);
  PAIRPLOT_FUZZ_CHECK(pc.pc.video.currentMode() == 3);
  PAIRPLOT_FUZZ_CHECK(pc.files.openedNames.size() <= 2);

  const std::vector<std::string> rows = screenRows(pc);
  const Outcome outcome = outcomeOf(rows);
  if (outcome == Outcome::other) {
    for (const auto& row : rows) std::fprintf(stderr, "| %s\n", row.c_str());
  }
  PAIRPLOT_FUZZ_CHECK(outcome != Outcome::other);
  PAIRPLOT_FUZZ_CHECK(status == (outcome == Outcome::normalEnd ? 0 : 1));
  PAIRPLOT_FUZZ_CHECK(passes.scan.has_value());
  const bool dataErrorShown = !rows.empty() && rows[0] == "Error in data";
  if (outcome == Outcome::errorReport) {
    PAIRPLOT_FUZZ_CHECK(dataErrorShown == (passes.scan->linesWithoutPair > 0));
  }
  if (hasOverlongLine(content)) PAIRPLOT_FUZZ_CHECK(outcome == Outcome::errorReport);
  // The second pass runs only when the first ended well.
  if (outcome != Outcome::errorReport || pc.files.openedNames.size() == 2) {
    PAIRPLOT_FUZZ_CHECK(!hasOverlongLine(content));
  }
  return 0;
}
