#pragma once
// The run of data that may still be arriving or may change: standard input
// read with the line that says so while that takes long, and, where the
// data are followed, the followed run (follow_run.hpp) of a file or of
// standard input's pipe. Other data are run as runProgram runs them.
#include <functional>
#include <string>

#include "app/program_run.hpp"
#include "host/files/host_files.hpp"

namespace pairplot {

struct LiveOptions {
  HostDosFiles& files;
  bool follow = false;
  // The name is "-", which reads standard input.
  bool standardInput = false;
  // The host path the name resolves to, empty where it resolves to none.
  std::string dataPath;
  // A followed run's graph was shown, with this screen at its run's end.
  std::function<void(const std::string& screen)> pictureShown;
};

RunEnd runLive(RunHost host, const LiveOptions& options);

}  // namespace pairplot
