#include "app/live_run.hpp"

#include <utility>

#include "app/live_data.hpp"
#include "host/files/file_watch.hpp"
#include "host/files/standard_input.hpp"
#include "host/terminal/error_stream.hpp"

namespace pairplot {

namespace {

// Standard input's pipe: taken into its spool before the run, and followed
// or taken to its end.
RunEnd runPipe(RunHost host, const LiveOptions& options, GrowingSpool& spool) {
  StandardInputNotice notice(ErrorStreamTerminal::open(), false);
  if (options.follow) {
    ArrivingPipe data(spool, notice);
    return runFollowed(std::move(host), data, options.pictureShown);
  }
  takeToTheEnd(spool, notice);
  return runProgram(std::move(host));
}

// The keyboard, read as a device by the run itself, the notice told of
// each of its reads. Its data end with its end-of-data keys, and are not
// followed.
RunEnd runKeyboard(RunHost host, const LiveOptions& options) {
  StandardInputNotice notice(ErrorStreamTerminal::open(), true);
  options.files.watchStandardInput(&notice);
  // The notice learns of the console's lines below the typing.
  host.watch = [watch = std::move(host.watch), &notice](Pc& pc) {
    pc.video.addObserver(notice);
    if (watch) watch(pc);
  };
  RunEnd end = runProgram(std::move(host));
  options.files.watchStandardInput(nullptr);
  return end;
}

}  // namespace

RunEnd runLive(RunHost host, const LiveOptions& options) {
  if (options.standardInput) {
    if (GrowingSpool* spool = options.files.spoolStandardInput()) {
      return runPipe(std::move(host), options, *spool);
    }
    if (standardInputKind() == StandardInputKind::terminal) {
      return runKeyboard(std::move(host), options);
    }
    return runProgram(std::move(host));
  }
  if (options.follow && !options.dataPath.empty() && nativeStampOf(options.dataPath).disk) {
    WatchedFile data(watchFile(options.dataPath));
    return runFollowed(std::move(host), data, options.pictureShown);
  }
  return runProgram(std::move(host));
}

}  // namespace pairplot
