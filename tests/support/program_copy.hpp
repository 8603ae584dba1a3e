#pragma once
// A copy of the program for a run as another user. That user may not reach
// the build directory (a clone in root's home, mode 0700, is closed to
// everyone else), so the program, and under processor emulation the command
// that starts it, are copied into a directory of their own that any user
// may enter but not list. Removed with the object.
#include <string>

namespace pairplot::testing {

class ProgramCopy {
 public:
  ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  ~ProgramCopy();

  // What to start in place of the build's program; empty (and failure()
  // says why) when the copy could not be made.
  const std::string& program() const { return program_; }
  const std::string& failure() const { return failure_; }

 private:
  std::string directory_;
  std::string program_;
  std::string failure_;
};

}  // namespace pairplot::testing
