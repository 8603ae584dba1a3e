// The watch on a file, the host's own and the one that looks, on every
// host: each way a file changes is told, once; what happens to another file
// of the folder, and nothing at all, are not.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/files/file_watch.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using std::chrono::milliseconds;

// A change is told within this, however busy the machine.
constexpr milliseconds patience{5000};

struct Change {
  const char* what;
  std::function<void(const std::string& folder)> make;
  bool told;
};

void append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The moves of the file watched, "live.dat", or of its neighbour.
const Change changes[] = {
    {"bytes added", [](const std::string& f) { append(f + "/live.dat", "5,6\r\n"); }, true},
    {"cut short", [](const std::string& f) { std::filesystem::resize_file(f + "/live.dat", 3); },
     true},
    {"written over", [](const std::string& f) { testing::writeFile(f + "/live.dat", "9,9\r\n"); },
     true},
    {"another renamed over it",
     [](const std::string& f) {
       testing::writeFile(f + "/next.dat", "7,7\r\n8,8\r\n");
       std::filesystem::rename(f + "/next.dat", f + "/live.dat");
     },
     true},
    {"removed", [](const std::string& f) { std::filesystem::remove(f + "/live.dat"); }, true},
    {"another file of the folder written",
     [](const std::string& f) { testing::writeFile(f + "/other.dat", "1,1\r\n2,2\r\n"); }, false},
    {"nothing", [](const std::string& /*f*/) {}, false},
};

void checkEveryChange(const char* kind,
                      const std::function<std::unique_ptr<FileWatch>(const std::string&)>& watch) {
  for (const Change& change : changes) {
    SCOPED_TRACE(std::string(kind) + ": " + change.what);
    const std::string folder = testing::temporaryDirectory();
    testing::writeFile(folder + "/live.dat", "1,2\r\n3,4\r\n");
    const std::unique_ptr<FileWatch> watching = watch(folder + "/live.dat");
    EXPECT_FALSE(watching->changed(milliseconds(0))) << "nothing has happened yet";
    change.make(folder);
    // A change not told within a second is taken not to be told at all.
    EXPECT_EQ(watching->changed(change.told ? patience : milliseconds(500)), change.told);
    EXPECT_FALSE(watching->changed(milliseconds(200))) << "a change is told once";
    if (!change.told) continue;
    // The file now at the path is watched in its turn.
    append(folder + "/live.dat", "5,5\r\n");
    EXPECT_TRUE(watching->changed(patience)) << "the file after the change";
  }
}

TEST(FileWatch, TellsEachChangeOfTheFileOnce) {
  checkEveryChange("the host's watch", [](const std::string& path) { return watchFile(path); });
  checkEveryChange("the watch that looks",
                   [](const std::string& path) { return watchFileByLooking(path); });
}

}  // namespace
}  // namespace pairplot
