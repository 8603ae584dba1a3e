#include "tests/support/program_copy.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/files.hpp"

#ifndef PAIRPLOT_PROGRAM_FILE
#error "PAIRPLOT_PROGRAM_FILE must name the pairplot executable itself"
#endif

namespace pairplot::testing {

namespace {

namespace fs = std::filesystem;

constexpr auto startable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;

// Copies the file at `from` to `to`, readable and executable by everyone.
bool copyStartable(const std::string& from, const std::string& to, std::string& failure) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (!error) fs::permissions(to, startable, error);
  if (error) failure = "cannot copy " + from + ": " + error.message();
  return !error;
}

}  // namespace

ProgramCopy::ProgramCopy() {
  std::string pattern = (fs::temp_directory_path() / "pairplot-program-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    failure_ = "no temporary directory";
    return;
  }
  directory_ = pattern;
  // Others may enter, to start what is here by its name, but not list it.
  ::chmod(directory_.c_str(), 0711);
  const std::string copy = directory_ + "/pairplot";
  if (!copyStartable(PAIRPLOT_PROGRAM_FILE, copy, failure_)) return;
#ifdef PAIRPLOT_EMULATOR_SCRIPT
  // The emulator's own command (qemu-user and the target's loader, from
  // this machine's system directories), copied beside the program, and a
  // wrapper that puts it in front of the copy.
  const std::string emulator = directory_ + "/emulator";
  if (!copyStartable(PAIRPLOT_EMULATOR_SCRIPT, emulator, failure_)) return;
  const std::string wrapper = directory_ + "/pairplot-emulated";
  const auto quoted = [](const std::string& path) { return "'" + path + "'"; };
  writeFile(wrapper,
            "#!/bin/sh\nexec /bin/sh " + quoted(emulator) + " " + quoted(copy) + " \"$@\"\n");
  std::error_code error;
  fs::permissions(wrapper, startable, error);
  if (error) {
    failure_ = "cannot make " + wrapper + " startable: " + error.message();
    return;
  }
  program_ = wrapper;
#else
  program_ = copy;
#endif
}

ProgramCopy::~ProgramCopy() {
  if (directory_.empty()) return;
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

}  // namespace pairplot::testing
