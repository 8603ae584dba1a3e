// The Windows runner gives the program exactly the system's variables and
// the test's settings, each name once: nothing the test's own process has
// set reaches it (a setting of the program's among them), and a setting
// replaces a system variable of its name in any case. Seen through
// cmd.exe's list of its environment, and through the program itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

// A variable of this process's own for as long as it lives.
class OwnVariable {
 public:
  OwnVariable(const char* name, const char* value) : name_(name) {
    ::SetEnvironmentVariableA(name, value);
  }
  OwnVariable(const OwnVariable&) = delete;
  OwnVariable& operator=(const OwnVariable&) = delete;
  ~OwnVariable() { ::SetEnvironmentVariableA(name_, nullptr); }

 private:
  const char* name_;
};

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// cmd's "set": NAME=value lines; each name, upper-cased, with every value
// it was listed with.
std::map<std::string, std::vector<std::string>> listedVariables(const std::string& listing) {
  std::map<std::string, std::vector<std::string>> variables;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && equals > 0) {
      variables[upperCased(line.substr(0, equals))].push_back(line.substr(equals + 1));
    }
    start = end + 1;
  }
  return variables;
}

std::string systemProgram(const std::string& name) {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder, length) + "\\" + name;
}

TEST(WindowsWholeRun, TheChildHasTheSystemsVariablesAndTheSettingsEachOnce) {
  const OwnVariable refusal("CGASNOWCHK", "Y");
  const OwnVariable own("PAIRPLOT_TEST_OWN", "1");
  const OwnVariable other("TEST_PROCESS_ONLY", "1");
  const WholeRun run = runPairplot({.arguments = {"/c", "set"},
                                    .environment = {{"VGA", "Yes"}, {"Path", "C:\\nowhere"}},
                                    .program = systemProgram("cmd.exe")});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const auto variables = listedVariables(run.standardOutput);
  for (const char* absent : {"CGASNOWCHK", "PAIRPLOT_TEST_OWN", "TEST_PROCESS_ONLY"}) {
    EXPECT_EQ(variables.count(absent), 0u) << absent << " reached the child";
  }
  const std::map<std::string, std::string> given{
      {"VGA", "Yes"}, {"PATH", "C:\\nowhere"}, {"PAIRPLOT_DISPLAY", "none"}};
  for (const auto& [name, value] : given) {
    ASSERT_EQ(variables.count(name), 1u) << name;
    EXPECT_EQ(variables.at(name), std::vector<std::string>{value}) << name;
  }
  EXPECT_EQ(variables.count("SYSTEMROOT"), 1u);
  for (const auto& [name, values] : variables) {
    EXPECT_EQ(values.size(), 1u) << name << " is in the child's environment more than once";
  }
}

TEST(WindowsWholeRun, ASettingOfTheTestProcessDoesNotChangeTheRun) {
  const OwnVariable refusal("CGASNOWCHK", "Y");
  const std::string directory = temporaryDirectory();
  writeFile(directory + "\\PAIRS.DAT", "1,1\r\n2,3\r\n");
  const WholeRun run = runPairplot({.arguments = {"PAIRS.DAT"}, .workingDirectory = directory});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_TRUE(run.snapshotWritten) << "the graph was refused: the test's CGASNOWCHK reached it";
}

}  // namespace
}  // namespace pairplot::testing
