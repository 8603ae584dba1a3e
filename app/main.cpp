// Pairplotter: reads a file of number pairs twice and draws them on the
// 640 x 480, 16-colour screen of a stand-in PC, shown on this host as the
// settings say.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_options.hpp"
#include "app/live_run.hpp"
#include "app/out_of_memory.hpp"
#include "app/output_report.hpp"
#include "app/presenter_choice.hpp"
#include "app/process_start.hpp"
#include "app/program_run.hpp"
#include "app/settings.hpp"
#include "driver/run_sequence.hpp"
#include "host/console_echo.hpp"
#include "host/files/host_files.hpp"
#include "host/files/standard_input.hpp"
#include "host/picture/output_file.hpp"
#include "host/picture/snapshot.hpp"
#include "host/processors.hpp"
#include "platform/pc.hpp"

namespace pairplot {
namespace {

void warn(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void writeScreenDump(const Settings& settings, const std::string& screen, OutputReport& outputs) {
  if (!settings.screenPath) return;
  const std::string failure = writeOutputFile(
      *settings.screenPath, {reinterpret_cast<const std::uint8_t*>(screen.data()), screen.size()});
  if (!failure.empty()) outputs.cannotWrite("the screen file", *settings.screenPath, failure);
}

// The screen file written again while a followed run goes on; a failure is
// said once the run ends, where the file is written for the last time.
void rewriteScreenDump(const Settings& settings, const std::string& screen) {
  if (!settings.screenPath) return;
  writeOutputFile(*settings.screenPath,
                  {reinterpret_cast<const std::uint8_t*>(screen.data()), screen.size()});
}

// The outputs asked for besides the screens, once the display is given
// back: the screen file written, and a line for each one missing.
void finishOutputs(const Settings& settings, const Presenter& presenter,
                   const std::optional<SnapshotWriter>& snapshot, const std::string& screen,
                   OutputReport& outputs) {
  if (settings.display == DisplayChoice::window && presenter.windowFailed()) {
    outputs.missingAlreadySaid();
  }
  if (snapshot && !snapshot->failure().empty()) {
    outputs.cannotWrite("the snapshot", *settings.snapshotPath, snapshot->failure());
  }
  writeScreenDump(settings, screen, outputs);
  for (const std::string& line : outputs.lines()) warn(line);
}

// Where the name the program forms of this one (upper-cased) resolves.
HostPath resolvedName(const std::string& name) {
  std::string formed = name;
  for (char& c : formed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return resolveHostPath(formed, name);
}

// Whether the program would open a file of this name.
bool fileExists(const std::string& name) { return resolvedName(name).error == 0; }

// The host path of the file the program would open for this name; empty
// where it would open none.
std::string hostPathOf(const std::string& name) {
  HostPath resolved = resolvedName(name);
  return resolved.error == 0 ? std::move(resolved.path) : std::string();
}

// Standard output carries this one line and nothing else, ever. Output
// that cannot be written (a full disk, a closed descriptor) is a failure, as
// the GNU tools report it.
int printVersion(PairRoute route) {
  const std::string line = versionLine(route);
  const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
  if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) return 0;
  warn(std::string("pairplot: write error: ") + std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

int runPairplot(ProgramSegment segment) {
  // Asked here once: the routes that can use what it has are chosen from it.
  const ProcessorFeatures processor = ProcessorFeatures::ofThisProcessor();
  std::string name(typedName(segment.commandTail));
  // "--follow NAME" follows NAME, unless a file of the whole name exists.
  const std::optional<std::string_view> followed = tailAfterFollowWord(name);
  const bool followAsked = followed && !fileExists(name);
  if (followAsked) {
    segment = ProgramSegment{std::string(*followed)};
    name = std::string(*followed);
  }
  HostOption option = hostOptionOf(name);
  if (option != HostOption::none && fileExists(name)) option = HostOption::none;
  if (option == HostOption::version) return printVersion(pairRouteFor(processor));
  // The usage screen, exactly as a "?" asks for it.
  if (option == HostOption::help) segment = ProgramSegment::fromArguments({"?"});

  Environment environment = Environment::fromProcess();
  Settings settings = readSettings(environment);
  std::vector<std::string> warnings = settings.warnings;
  OutputReport outputs;
  std::unique_ptr<Presenter> presenter = choosePresenter(settings, environment, warnings, outputs);
  for (const std::string& line : warnings) warn(line);

  HostDosFiles files(std::string(environment.get("TMPDIR").value_or("")));
  if (settings.spoolLimit) {
    files.limitSpools(SpoolLimit{settings.spoolLimit->bytes,
                                 "PAIRPLOT_SPOOL_LIMIT=" + settings.spoolLimit->text});
  }
  // The name the program opens is the tail upper-cased: a host name spelled
  // exactly as typed is the one the user meant.
  files.setTypedName(name);
  // "-" is standard input, as to every tool that reads files, unless a file
  // of that name exists; upper-casing leaves it as it is.
  const bool standardInput = name == "-" && !fileExists(name);
  if (standardInput) files.readStandardInputAs(name);
  // The host's own watchers of the PC: the snapshot at the wait for the key,
  // and the display told that the program is busy while a block is read.
  std::optional<SnapshotWriter> snapshot;
  const auto watch = [&](Pc& pc) {
    if (settings.snapshotPath) pc.video.addObserver(snapshot.emplace(*settings.snapshotPath));
    files.onBlockRead([&pc] { pc.video.announceBusy(); });
  };
  PassThreads threads;
  threads.threads = settings.threads.value_or(std::min(usableProcessors(), maxPassThreads));
  LiveOptions live{
      .files = files,
      .follow = settings.follow || followAsked,
      .standardInput = standardInput,
      .dataPath = standardInput ? std::string() : hostPathOf(name),
      // Each graph a followed run shows: the screen file as that run would
      // leave it.
      .pictureShown = [&](const std::string& screen) { rewriteScreenDump(settings, screen); },
  };
  const RunEnd end =
      runLive({
                  .display = *presenter,
                  .files = files,
                  .lastOpen = [&files] { return files.lastOpen(); },
                  .environment = std::move(environment),
                  .segment = std::move(segment),
                  .processor = processor,
                  .lineEnds = settings.lineEnds,
                  .threads = std::move(threads),
                  .fileExists = [](std::string_view word) { return fileExists(std::string(word)); },
                  .standardInput = standardInputKind,
                  .watch = watch,
                  .givenBack =
                      [&](const std::string& screen) {
                        finishOutputs(settings, *presenter, snapshot, screen, outputs);
                      },
              },
              live);
  for (const std::string& line : end.notes) warn(line);
  // The usage screen that --help asks for is its output: where it went to
  // standard error (no terminal) and could not be written, the run failed.
  if (option == HostOption::help && std::ferror(stderr) != 0) return 1;
  return outputs.exitStatus(end.status);
}

}  // namespace
}  // namespace pairplot

int main(int argc, char** argv) {
  pairplot::endOutOfMemoryRunsWithALine();
  try {
    return pairplot::runPairplot(pairplot::programSegmentOf(argc, argv));
  } catch (const std::bad_alloc&) {
    // The run's objects are gone, the terminal given back among them.
    pairplot::sayOutOfMemory();
    return pairplot::outOfMemoryStatus;
  }
}
