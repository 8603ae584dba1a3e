/*
 * Gathers lines about failed outputs and turns their presence into an exit status.
 */
#include "app/output_report.hpp"

#include "app/shown_text.hpp"

namespace pairplot {

void OutputReport::cannotWrite(std::string_view what, std::string_view path,
                               std::string_view reason) {
  lines_.push_back("pairplot: cannot write " + std::string(what) + " " + shownName(path) + ": " +
                   shownName(reason));
}

int OutputReport::exitStatus(int runStatus) const {
  // The flag counts too, as its output has no entry in lines_.
  const bool missing = missingAlreadySaid_ || !lines_.empty();
  // With something missing, 0 becomes 3 and 2 stays 2.
  return runStatus == 0 && missing ? missingOutputStatus : runStatus;
}

}  // namespace pairplot
