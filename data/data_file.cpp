#include "data/data_file.hpp"

namespace pairplot {

// Placeholder until the data file is read for real: every open fails as a
// missing file would.
DataFileAccess::DataFileAccess(DosFiles& dos, Keyboard& keyboard, ErrorState& errors)
    : dos_(&dos), keyboard_(&keyboard), errors_(&errors) {}

void DataFileAccess::openDataFile(Text /*name*/, const SourceSite& site) {
  raiseError(*errors_, 53, site);
}
bool DataFileAccess::atEndOfFile(const SourceSite& /*site*/) { return true; }
Text DataFileAccess::readLine(const SourceSite& /*site*/) { return {}; }
void DataFileAccess::closeAllFiles(const SourceSite& /*site*/) { file_.reset(); }
Text DataFileAccess::readKey() {
  key_ = static_cast<char>(keyboard_->takeKey());
  return Text(&key_, 1);
}

}  // namespace pairplot
