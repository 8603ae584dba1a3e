#include "tests/support/whole_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/process.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot::testing {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct TemporaryRoot {
  std::string path;
  TemporaryRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pairplot-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TemporaryRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string temporaryDirectory() {
  static TemporaryRoot root;
  static int counter = 0;
  std::string path = root.path + "/" + std::to_string(++counter);
  std::filesystem::create_directories(path);
  return path;
}

WholeRun runPairplot(const WholeRunOptions& options) {
  WholeRun run;
  const std::string outputs = temporaryDirectory();
  const std::string directory =
      options.workingDirectory.empty() ? temporaryDirectory() : options.workingDirectory;
  const std::string screenPath = outputs + "/screen.txt";
  run.snapshotPath = outputs + "/snapshot.png";

  std::map<std::string, std::string> environment{
      {"PATH", "/usr/bin:/bin"},
      {"PAIRPLOT_DISPLAY", "none"},
      {"PAIRPLOT_SCREEN", screenPath},
  };
  if (options.snapshot) environment["PAIRPLOT_SNAPSHOT"] = run.snapshotPath;
  for (const auto& [name, value] : options.environment) environment[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : environment) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings = options.launcher;
  argStrings.push_back(options.program.empty() ? std::string(PAIRPLOT_BINARY) : options.program);
  argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const std::string outPath = outputs + "/stdout";
  const std::string errPath = outputs + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + argStrings[0]);
  run.exitStatus = waitForChild(pid);
  // The system reaped it itself (SIGCHLD ignored) and kept no status.
  if (run.exitStatus < 0) throw std::runtime_error("cannot learn how " + argStrings[0] + " ended");
  run.standardOutput = readWholeFile(outPath);
  run.standardError = readWholeFile(errPath);
  run.screen = splitLines(readWholeFile(screenPath));
  run.snapshotWritten = std::filesystem::exists(run.snapshotPath);
  return run;
}

}  // namespace pairplot::testing
