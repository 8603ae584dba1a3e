// Each row: what DOS reports on the open of the data file, and the error the
// open raises for it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/data/data_fixture.hpp"

namespace pairplot::testing {
namespace {

// Opens an existing file whose open reports the given status, so the error can come only from that
// status and not from a missing file. Whatever the status, no file and no handle may stay open.
void expectOpenRaises(const DosStatus& status, int expected, const std::string& row) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n");
  fixture.test.files.file("DATA.DAT").openStatus = status;
  EXPECT_RAISES_ERROR(fixture.file.openDataFile("DATA.DAT"), fixture.errors, expected) << row;
  EXPECT_FALSE(fixture.file.isOpen()) << row;
  EXPECT_EQ(fixture.test.files.openHandles(), 0) << row;
}

TEST(DosErrorMap, MapsEveryExtendedErrorCode) {
  struct Row {
    std::uint16_t code;
    int error;
  };
  // A code from 19 to 31 maps like the device error 19 below it: 21 gives 71, as device error 2
  // does in the next test. The last three rows sample codes above 33, which fall to 75.
  const std::vector<Row> rows{
      {0, 51},
      {1, 75},
      {2, 53},
      {3, 76},
      {4, 67},
      {5, 75},
      {6, 51},
      {7, 242},
      {8, 7},
      {9, 242},
      {10, 242},
      {11, 51},
      {12, 51},
      {13, 51},
      {14, 68},
      {15, 68},
      {16, 75},
      {17, 74},
      {18, 53},
      // 19 to 31: the device errors 0 to 12.
      {19, 70},
      {20, 68},
      {21, 71},
      {22, 51},
      {23, 72},
      {24, 51},
      {25, 72},
      {26, 72},
      {27, 72},
      {28, 27},
      {29, 72},
      {30, 72},
      {31, 57},
      {32, 70},
      {33, 70},
      {34, 75},
      {83, 75},
      {65535, 75},
  };
  for (const Row& row : rows) {
    expectOpenRaises(DosStatus::failure(row.code), row.error,
                     "extended error " + std::to_string(row.code));
  }
}

// The critical-error callback's code decides even when the call succeeded.
TEST(DosErrorMap, MapsEveryCriticalErrorCodeEvenOnSuccess) {
  // The position in the list is the critical error code, so code 9 expects 27.
  const std::vector<int> errors{70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57};
  for (std::size_t index = 0; index < errors.size(); ++index) {
    const auto code = static_cast<std::uint8_t>(index);
    expectOpenRaises(DosStatus::deviceError(code), errors[index],
                     "critical error " + std::to_string(code));
    // Access denied alone would raise 75, a number absent from the list above, so a match proves
    // that the critical error took precedence.
    DosStatus alongsideFailure = DosStatus::failure(dos_error::accessDenied);
    alongsideFailure.criticalError = code;
    expectOpenRaises(alongsideFailure, errors[code],
                     "critical error " + std::to_string(code) + " with a failure");
  }
}

// The failure is set only after the open has loaded the first 128 of 200 bytes. The end test still
// answers from that buffer, and readLine, finding no line end there, needs the second block and
// raises 71.
TEST(DosErrorMap, MapsReadFailuresOfTheFirstPass) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", std::string(200, '1'));
  fixture.file.openDataFile("DATA.DAT");
  fixture.test.files.file("DATA.DAT").readStatus =
      DosStatus::deviceError(critical_error::driveNotReady);
  EXPECT_FALSE(fixture.file.atEndOfFile());
  EXPECT_RAISES_ERROR(fixture.file.readLine(), fixture.errors, 71);
}

}  // namespace
}  // namespace pairplot::testing
