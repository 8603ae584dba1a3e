#pragma once
// The outputs the user asked for besides the screens (the snapshot, the
// screen file, the window PAIRPLOT_DISPLAY=window asks for) that could not
// be made: a line each for standard error, and the exit status they give a
// run that otherwise went as it should.
#include <string>
#include <string_view>
#include <vector>

namespace pairplot {

// The run went as the screens say, but an output asked for is missing.
inline constexpr int missingOutputStatus = 3;

class OutputReport {
 public:
  // An output missing whose line the user has been given already (the
  // window's, before the run).
  void missingAlreadySaid() { missingAlreadySaid_ = true; }
  // "pairplot: cannot write WHAT PATH: REASON", the path shown safely.
  void cannotWrite(std::string_view what, std::string_view path, std::string_view reason);

  const std::vector<std::string>& lines() const { return lines_; }
  // The run's own status (the usage or error screens' 1 or 2) stands;
  // a complete run with an output missing ends with missingOutputStatus.
  int exitStatus(int runStatus) const;

 private:
  std::vector<std::string> lines_;
  bool missingAlreadySaid_ = false;
};

}  // namespace pairplot
