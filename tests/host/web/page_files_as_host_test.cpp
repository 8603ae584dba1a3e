// The page's one file is found as the host's files find a file in a folder
// that holds only it: the same names find it, and those that do not give
// the same DOS error, the host's folder itself aside (the page opens no
// directory). Names that leave the folder (its parent, the root) are the
// host's alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files/host_files.hpp"
#include "host/web/page_files.hpp"
#include "tests/host/web/bytes_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

TEST(PageFiles, FindANameAsTheHostsFilesDoInAFolderOfItsOwn) {
  const std::string fileName = "Data File.dat";
  const std::string bytes = "1,2\r\n";
  const std::string folder = testing::temporaryDirectory();
  testing::writeFile(folder + "/" + fileName, bytes);
  BytesFile picked(bytes);
  const PageFiles page(fileName, picked);
  const std::vector<std::string> names{
      "DATA FILE.DAT",
      "data file.dat",
      "Data File.dat",
      "DATA FILE.DAT   ",
      "DATA FILE.DA",
      "DATA FILE.DAT.",
      " DATA FILE.DAT",
      "./DATA FILE.DAT",
      ".\\\\DATA FILE.DAT",
      ".//.\\DATA FILE.DAT",
      ". /DATA FILE.DAT",
      "SUB/DATA FILE.DAT",
      "DATA FILE.DAT/",
      "DATA FILE.DAT/X",
      "DATA FILE.DAT\\.",
      ".",
      "./",
      ". ",
      "",
      std::string("DATA FILE.DAT\0/", 15),
  };
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const std::string& name : names) {
    const HostPath host = resolveHostPath(name);
    const std::uint16_t expected = host.error != 0         ? host.error
                                   : host.path == fileName ? 0
                                                           : dos_error::fileNotFound;
    EXPECT_EQ(page.lookUp(name), expected) << '"' << name << '"';
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace pairplot
