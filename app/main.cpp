// Pairplotter: reads a file of number pairs twice and draws them on the
// 640 x 480, 16-colour screen of a stand-in PC, shown on this host as the
// settings say.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presenter_choice.hpp"
#include "app/settings.hpp"
#include "driver/run_sequence.hpp"
#include "host/console_echo.hpp"
#include "host/files/host_files.hpp"
#include "host/picture/atomic_file.hpp"
#include "host/picture/screen_dump.hpp"
#include "host/picture/snapshot.hpp"
#include "host/processors.hpp"
#include "platform/pc.hpp"

namespace pairplot {
namespace {

void warn(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void writeScreenDump(const Settings& settings, const VideoBios& video) {
  if (!settings.screenPath) return;
  const std::string text = renderTextScreen(video);
  const std::string failure = writeFileAtomically(
      *settings.screenPath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  if (!failure.empty()) warn("pairplot: cannot write " + *settings.screenPath + ": " + failure);
}

int runPairplot(const std::vector<std::string>& arguments) {
  Environment environment = Environment::fromProcess();
  Settings settings = readSettings(environment);
  std::vector<std::string> warnings = settings.warnings;
  std::unique_ptr<Presenter> presenter = choosePresenter(settings, environment, warnings);
  for (const std::string& line : warnings) warn(line);

  HostDosFiles files;
  Pc pc(presenter->displayStart(), presenter->keys(), files, std::move(environment),
        ProgramSegment::fromArguments(arguments));
  presenter->attach(pc.video);
  std::optional<SnapshotWriter> snapshot;
  if (settings.snapshotPath) pc.video.addObserver(snapshot.emplace(*settings.snapshotPath));
  files.onBlockRead([&pc] { pc.video.announceBusy(); });

  PassThreads threads;
  threads.threads = settings.threads.value_or(std::min(usableProcessors(), maxPassThreads));
  Program program(pc, threads);
  const int status = program.run();
  presenter->finish(pc.video);
  writeScreenDump(settings, pc.video);
  return status;
}

}  // namespace
}  // namespace pairplot

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return pairplot::runPairplot(arguments);
}
