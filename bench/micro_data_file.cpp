// Line reading: the 128-byte buffer and the line assembly of DataFileAccess,
// over DOS files held in memory (the program's own work alone) and over a
// real file through the host's file services (what a run pays), and the whole
// first pass over the same lines.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "bench/pair_shapes.hpp"
#include "core/console.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "host/files/host_files.hpp"
#include "host/none_presenter.hpp"
#include "platform/pc.hpp"

namespace {

using pairplot::bench::Shape;

constexpr std::uint64_t lineCount = 100000;

// DOS files that all read one text held in memory, whatever their name.
class MemoryDosFiles : public pairplot::DosFiles {
 public:
  explicit MemoryDosFiles(const std::string& text) : text_(&text) {}

  pairplot::DosStatus open(std::string_view, pairplot::DosHandle& handle) override {
    handle = 5;
    position_ = 0;
    return pairplot::DosStatus::success();
  }
  pairplot::DosStatus deviceInfo(pairplot::DosHandle, std::uint16_t& info) override {
    info = 0;
    return pairplot::DosStatus::success();
  }
  pairplot::DosStatus setDeviceInfo(pairplot::DosHandle, std::uint16_t) override {
    return pairplot::DosStatus::success();
  }
  pairplot::DosStatus seek(pairplot::DosHandle, std::uint64_t offset) override {
    position_ = offset;
    return pairplot::DosStatus::success();
  }
  pairplot::DosStatus read(pairplot::DosHandle, std::span<std::uint8_t> buffer,
                           std::size_t& delivered) override {
    const std::uint64_t left = position_ < text_->size() ? text_->size() - position_ : 0;
    delivered = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    std::memcpy(buffer.data(), text_->data() + position_, delivered);
    position_ += delivered;
    return pairplot::DosStatus::success();
  }
  pairplot::DosStatus close(pairplot::DosHandle) override { return pairplot::DosStatus::success(); }

 private:
  const std::string* text_;
  std::uint64_t position_ = 0;
};

// The data file written as SERIES.DAT into a temporary folder that is the
// working folder while it exists: the program upper-cases the names it opens,
// and a relative upper-case name opens the same file on any host.
class TemporaryDataFile {
 public:
  explicit TemporaryDataFile(const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/pairplot-bench-XXXXXX";
    if (!mkdtemp(folder_.data())) fail("temporary folder");
    const std::string path = folder_ + "/" + std::string(name);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0)
      fail(path.c_str());
    if (!getcwd(previous_, sizeof previous_) || chdir(folder_.c_str()) != 0) fail("working folder");
  }
  ~TemporaryDataFile() {
    if (chdir(previous_) != 0) std::perror("pairplot bench: working folder");
    unlink((folder_ + "/" + std::string(name)).c_str());
    rmdir(folder_.c_str());
  }
  TemporaryDataFile(const TemporaryDataFile&) = delete;
  TemporaryDataFile& operator=(const TemporaryDataFile&) = delete;

  static constexpr pairplot::Text name = "SERIES.DAT";

 private:
  [[noreturn]] static void fail(const char* what) {
    std::perror(what);
    std::exit(1);
  }
  std::string folder_;
  char previous_[4096] = {};
};

const std::string& seriesText() {
  static const std::string text = pairplot::bench::dataFileText(Shape::series, lineCount);
  return text;
}

void setCounters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lineCount));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(seriesText().size()));
}

// Every line of the file through atEndOfFile and readLine, as both passes read it.
void readAllLines(pairplot::DataFileAccess& file, pairplot::Text name) {
  file.openDataFile(name);
  while (!file.atEndOfFile()) benchmark::DoNotOptimize(file.readLine().size());
  file.closeAllFiles();
}

void readLinesFromMemory(benchmark::State& state) {
  MemoryDosFiles dos(seriesText());
  pairplot::NoneKeySource keys;
  pairplot::Keyboard keyboard(keys);
  pairplot::ErrorState errors;
  pairplot::DataFileAccess file(dos, keyboard, errors);
  for (auto _ : state) readAllLines(file, "SERIES.DAT");
  setCounters(state);
}

void readLinesFromHostFile(benchmark::State& state) {
  const TemporaryDataFile data(seriesText());
  pairplot::HostDosFiles dos;
  pairplot::NoneKeySource keys;
  pairplot::Keyboard keyboard(keys);
  pairplot::ErrorState errors;
  pairplot::DataFileAccess file(dos, keyboard, errors);
  for (auto _ : state) readAllLines(file, TemporaryDataFile::name);
  setCounters(state);
}

// Lines of one length from memory: short ones end several times in a record,
// long ones go on across records.
void readLinesOfLength(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  std::string text;
  for (std::uint64_t i = 0; i < lineCount; ++i) {
    text.append(length, static_cast<char>('0' + i % 10));
    text += "\r\n";
  }
  MemoryDosFiles dos(text);
  pairplot::NoneKeySource keys;
  pairplot::Keyboard keyboard(keys);
  pairplot::ErrorState errors;
  pairplot::DataFileAccess file(dos, keyboard, errors);
  for (auto _ : state) readAllLines(file, "LINES.DAT");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lineCount));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The first pass: reading, trimming, pair extraction, conversion and extents.
void scanExtentsFromMemory(benchmark::State& state) {
  MemoryDosFiles dos(seriesText());
  pairplot::NoneKeySource keys;
  pairplot::Pc pc(pairplot::noneDisplayStart(), keys, dos, pairplot::Environment(),
                  pairplot::ProgramSegment{"SERIES.DAT"});
  pairplot::ErrorState errors;
  pairplot::Console console(pc.video);
  pairplot::DataFileAccess file(dos, pc.keyboard, errors);
  pairplot::ExtentScan scan(file, console, errors,
                            pairplot::pairRouteFor(pairplot::ProcessorFeatures::ofThisProcessor()));
  for (auto _ : state) {
    pairplot::Extents extents{};
    pairplot::DataPair pair{};
    file.openDataFile("SERIES.DAT");
    scan.scanExtents(extents, pair);
    file.closeAllFiles();
    benchmark::DoNotOptimize(extents);
  }
  setCounters(state);
}

BENCHMARK(readLinesFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(readLinesFromHostFile)->Unit(benchmark::kMillisecond);
BENCHMARK(readLinesOfLength)->Arg(4)->Arg(60)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(scanExtentsFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
