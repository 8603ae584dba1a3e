// The whole run on Windows: the program started with CreateProcessW, its
// standard input the NUL device and its outputs in files, in an
// environment of the system's variables that Windows programs need and
// the test's settings, as the Linux runner gives PATH and the settings.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "host/windows/wide_text.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot::testing {

namespace {

// Only '\n' ends a line here; a '\r' before it would stay at the end of the row. Text after the
// last line end becomes a row of its own, while a final line end adds no empty one.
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
  std::filesystem::path path;
  TemporaryRoot() {
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a directory that is already there, such as one left by an
    // earlier process with the same id, so the next number is tried: first -0, then -1. Other
    // failures throw and so end the loop.
    for (unsigned attempt = 0; path.empty(); ++attempt) {
      const auto candidate = base / ("pairplot-test-" + std::to_string(::GetCurrentProcessId()) +
                                     "-" + std::to_string(attempt));
      if (std::filesystem::create_directory(candidate)) path = candidate;
    }
  }
  ~TemporaryRoot() {
    // With an error code a failed removal, of a file still open for instance, does not throw out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Names as Windows compares them: without regard to case.
struct CaseBlindLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  }
};

// What any Windows program needs of its system, whatever the test: where
// Windows is (COM and its codecs load from there), the search path, and the
// temporary folder; their values are this machine's.
std::map<std::wstring, std::wstring, CaseBlindLess> systemVariables() {
  std::map<std::wstring, std::wstring, CaseBlindLess> variables;
  for (const wchar_t* name : {L"SystemRoot", L"windir", L"SystemDrive", L"PATH", L"TEMP", L"TMP"}) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) continue;
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    variables[name] = value;
  }
  return variables;
}

// The child's whole environment: the system's variables and the run's
// settings on top, each name once (a setting replaces a system variable of
// that name in any case), nothing else of this process's, sorted as
// Windows keeps an environment.
std::wstring environmentBlock(const std::map<std::string, std::string>& settings) {
  std::map<std::wstring, std::wstring, CaseBlindLess> variables = systemVariables();
  for (const auto& [name, value] : settings) {
    const std::wstring wideName = wideText(name, CP_ACP);
    variables.erase(wideName);
    variables.emplace(wideName, wideText(value, CP_ACP));
  }
  std::wstring block;
  for (const auto& [name, value] : variables) {
    block += name + L"=" + value;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

// The command line as a user types it: the program's name in quotes, then
// the arguments with a blank between each two, so that the program's tail
// is what the Linux build joins from its arguments.
std::wstring commandLine(const std::vector<std::string>& words) {
  std::wstring line = L"\"" + wideText(words.front(), CP_ACP) + L"\"";
  for (std::size_t i = 1; i < words.size(); ++i) line += L" " + wideText(words[i], CP_ACP);
  return line;
}

HANDLE inheritableFile(const std::string& path, DWORD access, DWORD creation) {
  // The TRUE makes the handle inheritable; without it the child could not use the file as a
  // standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(wideText(path, CP_ACP).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program: its process handle.
HANDLE startProgram(const std::vector<std::string>& words, const std::wstring& environment,
                    const std::string& directory, const std::string& inputPath,
                    const std::string& outPath, const std::string& errPath) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inheritableFile(inputPath, GENERIC_READ, OPEN_EXISTING);
  start.hStdOutput = inheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  start.hStdError = inheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring line = commandLine(words);
  std::wstring block = environment;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                                        wideText(directory, CP_ACP).c_str(), &start, &process);
  for (HANDLE handle : {start.hStdInput, start.hStdOutput, start.hStdError}) ::CloseHandle(handle);
  if (!started) throw std::runtime_error("cannot start " + words.front());
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

// The exit status of a process that has ended; its handle is closed.
int endedWith(HANDLE process) {
  DWORD status = 0;
  ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return static_cast<int>(status);
}

// Where a run's outputs go.
struct RunPaths {
  std::string directory;  // the working directory
  std::string screen;
  std::string snapshot;
  std::string out;
  std::string err;
};

RunPaths pathsFor(const WholeRunOptions& options) {
  const std::string outputs = temporaryDirectory();
  return {options.workingDirectory.empty() ? temporaryDirectory() : options.workingDirectory,
          outputs + "\\screen.txt", outputs + "\\snapshot.png", outputs + "\\stdout",
          outputs + "\\stderr"};
}

HANDLE startPairplot(const WholeRunOptions& options, const RunPaths& paths) {
  std::map<std::string, std::string> settings{
      {"PAIRPLOT_DISPLAY", "none"},
      {"PAIRPLOT_SCREEN", paths.screen},
  };
  if (options.snapshot) settings["PAIRPLOT_SNAPSHOT"] = paths.snapshot;
  for (const auto& [name, value] : options.environment) settings[name] = value;
  std::vector<std::string> words = options.launcher;
  words.push_back(options.program.empty() ? std::string(PAIRPLOT_BINARY) : options.program);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  const std::string input = options.standardInput.empty() ? "NUL" : options.standardInput;
  return startProgram(words, environmentBlock(settings), paths.directory, input, paths.out,
                      paths.err);
}

WholeRun collected(int status, const RunPaths& paths) {
  WholeRun run;
  run.exitStatus = status;
  run.snapshotPath = paths.snapshot;
  run.standardOutput = readWholeFile(paths.out);
  run.standardError = readWholeFile(paths.err);
  run.screen = splitLines(readWholeFile(paths.screen));
  run.snapshotWritten = std::filesystem::exists(run.snapshotPath);
  return run;
}

}  // namespace

std::string temporaryDirectory() {
  static TemporaryRoot root;
  // Atomic, so that callers on several threads get different numbers.
  static std::atomic<int> counter = 0;
  const std::filesystem::path path = root.path / std::to_string(++counter);
  std::filesystem::create_directories(path);
  return path.string();
}

WholeRun runPairplot(const WholeRunOptions& options) {
  const RunPaths paths = pathsFor(options);
  const HANDLE process = startPairplot(options, paths);
  ::WaitForSingleObject(process, INFINITE);
  return collected(endedWith(process), paths);
}

RunningPairplot::RunningPairplot(const WholeRunOptions& options) {
  const RunPaths paths = pathsFor(options);
  run_.snapshotPath = paths.snapshot;
  screenPath_ = paths.screen;
  outPath_ = paths.out;
  errPath_ = paths.err;
  process_ = reinterpret_cast<std::intptr_t>(startPairplot(options, paths));
}

RunningPairplot::~RunningPairplot() {
  if (!ended_) stop();
}

WholeRun RunningPairplot::finished(int status) {
  ended_ = true;
  run_ = collected(status, {"", screenPath_, run_.snapshotPath, outPath_, errPath_});
  return run_;
}

std::optional<WholeRun> RunningPairplot::waitForEnd(std::chrono::milliseconds limit) {
  if (ended_) return run_;
  // The handle is kept as the number it is: the cast back is its only use.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto process = reinterpret_cast<HANDLE>(process_);
  if (::WaitForSingleObject(process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  return finished(endedWith(process));
}

WholeRun RunningPairplot::stop() {
  if (ended_) return run_;
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto process = reinterpret_cast<HANDLE>(process_);
  // The status of a process ended by SIGTERM, as the POSIX runner gives it.
  constexpr UINT terminatedStatus = 143;
  ::TerminateProcess(process, terminatedStatus);
  ::WaitForSingleObject(process, INFINITE);
  return finished(endedWith(process));
}

}  // namespace pairplot::testing
