#include "tests/support/threaded_run.hpp"

#include <sstream>
#include <tuple>

#include "driver/run_sequence.hpp"
#include "platform/bit_cast.hpp"
#include "platform/display_observer.hpp"
#include "tests/support/pass_recorder.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::testing {

namespace {

// Takes the picture at the key wait, while run() has not yet returned. A later wait overwrites the
// picture of an earlier one, and a run that never waits leaves it unset. The record is held by
// pointer so that one observer can serve several runs; it must outlive the run that fills it.
class PictureAtKeyWait : public DisplayObserver {
 public:
  explicit PictureAtKeyWait(RunRecord& record) : record_(&record) {}
  void recordInto(RunRecord& record) { record_ = &record; }
  void keyAwaited(std::uint8_t /*mode*/, const Vga& vga) override {
    std::array<std::uint8_t, Vga::width * Vga::height> indices{};
    vga.copyIndices(indices);
    record_->picture.emplace(indices.begin(), indices.end());
  }

 private:
  RunRecord* record_;
};

// Files whose data file holds other bytes from its second open on.
class FilesChangingAtSecondOpen : public FakeDosFiles {
 public:
  std::optional<std::string> second;
  DosStatus open(std::string_view name, DosHandle& handle) override {
    // The count rises for this exact name only. The new bytes are put in before the base class
    // opens the file, so open 1 gets the original and open 2 already gets the replacement.
    if (name == "DATA.DAT" && ++opens_ == 2 && second) add("DATA.DAT", *second);
    return FakeDosFiles::open(name, handle);
  }

 private:
  int opens_ = 0;
};

// Comparing bits is stricter than comparing floats: 0.0 (0x00000000) and -0.0 (0x80000000) differ,
// while a NaN equals a NaN with the same bits, which == would deny.
std::uint32_t bitsOf(float value) { return bitCast<std::uint32_t>(value); }

std::string describe(const std::optional<LineFacts>& facts) {
  if (!facts) return "no pass";
  std::ostringstream out;
  out << "line " << facts->lineNumber << (facts->reachedEnd ? " (the end)" : "") << ", "
      << facts->linesWithoutPair << " without a pair from line " << facts->firstLineWithoutPair
      << " [" << facts->firstLineWithoutPairText.text() << "], fault "
      << static_cast<int>(facts->fault) << " [" << facts->faultText.text()
      << "], pending after line " << facts->firstLineLeavingPending << " ["
      << facts->firstLineLeavingPendingText.text() << "]";
  return out.str();
}

bool sameQuote(const LineQuote& a, const LineQuote& b) {
  return a.text() == b.text() && a.cut == b.cut;
}

bool sameFacts(const std::optional<LineFacts>& a, const std::optional<LineFacts>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->lineNumber == b->lineNumber && a->reachedEnd == b->reachedEnd &&
         a->linesWithoutPair == b->linesWithoutPair &&
         a->firstLineWithoutPair == b->firstLineWithoutPair &&
         sameQuote(a->firstLineWithoutPairText, b->firstLineWithoutPairText) &&
         a->fault == b->fault && sameQuote(a->faultText, b->faultText) &&
         a->firstLineLeavingPending == b->firstLineLeavingPending &&
         sameQuote(a->firstLineLeavingPendingText, b->firstLineLeavingPendingText);
}

// What the run left besides its screen and picture.
void recordOutcome(const Program& program, const PassRecorder& passes, RunRecord& record) {
  record.scanFacts = passes.scan;
  record.plotFacts = passes.plot;
  record.errorNumber = program.errors().errorNumber;
  record.codePosition = program.errors().codePosition;
  record.pendingError = program.errors().pendingError;
  record.extents = program.extents();
  record.currentPair = program.currentPair();
  record.report = program.passReport();
}

}  // namespace

// The same Program and PC serve all the files, so state carried over from one run can show in the
// records of later ones. `contents` needs at least one entry, because records[0] is bound before
// the loop.
std::vector<RunRecord> runOneProgramOn(const std::vector<std::string>& contents,
                                       const PassThreads& threads) {
  // Sized once and not grown afterwards: the observer points at an element, and a reallocation
  // would leave that pointer dangling.
  std::vector<RunRecord> records(contents.size());
  NoneKeySource keys;
  FakeDosFiles files;
  Pc pc(noneDisplayStart(), keys, files, Environment{}, ProgramSegment{"data.dat"},
        ProcessorFeatures::ofThisProcessor());
  PictureAtKeyWait picture(records[0]);
  pc.video.addObserver(picture);
  PassRecorder passes;
  Program program(pc, passes, threads);
  for (std::size_t i = 0; i < contents.size(); ++i) {
    files.add("DATA.DAT", contents[i]);
    picture.recordInto(records[i]);
    // The recorder outlives the single run. Without the reset, a run that ends before a pass would
    // show the facts of the previous file's pass.
    passes.scan.reset();
    passes.plot.reset();
    records[i].exitStatus = program.run();
    recordOutcome(program, passes, records[i]);
  }
  return records;
}

RunRecord runWithThreads(const std::string& content, const PassThreads& threads,
                         const RunTroubles& troubles, LineEnds lineEnds) {
  RunRecord record;
  NoneKeySource keys;
  FilesChangingAtSecondOpen files;
  files.add("DATA.DAT", content);
  files.second = troubles.changedAtSecondOpen;
  if (troubles.sharedReadsFailFrom) {
    files.file("DATA.DAT").sharedReadStatus = DosStatus::deviceError(critical_error::readFault);
    files.file("DATA.DAT").sharedReadFailsAt = *troubles.sharedReadsFailFrom;
  }
  Pc pc(noneDisplayStart(), keys, files, Environment{}, ProgramSegment{"data.dat"},
        ProcessorFeatures::ofThisProcessor());
  pc.lineEnds = lineEnds;
  PictureAtKeyWait picture(record);
  pc.video.addObserver(picture);
  PassRecorder passes;
  Program program(pc, passes, threads);
  record.exitStatus = program.run();
  recordOutcome(program, passes, record);
  // Read after the run, so these are the rows the program left behind. Empty rows at the bottom
  // go, but one between others stays, so an index in `rows` is still the row on the screen.
  for (int row = 0; row < pc.video.rows(); ++row) {
    std::string text;
    for (int column = 0; column < pc.video.columns(); ++column) {
      text += static_cast<char>(pc.video.cell({row, column}).character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    record.rows.push_back(text);
  }
  while (!record.rows.empty() && record.rows.back().empty()) record.rows.pop_back();
  return record;
}

// The checks stop at the first mismatch, so a later difference goes unmentioned. The pass report
// is not compared: it tells what the threads did, which may vary with their number while the
// result stays the same.
std::string differenceBetween(const RunRecord& reference, const RunRecord& other) {
  std::ostringstream out;
  if (reference.exitStatus != other.exitStatus) {
    out << "exit status " << reference.exitStatus << " against " << other.exitStatus;
    return out.str();
  }
  if (reference.rows != other.rows) {
    out << "screens differ:\n";
    for (const auto& row : reference.rows) out << "  1| " << row << "\n";
    for (const auto& row : other.rows) out << "  n| " << row << "\n";
    return out.str();
  }
  if (reference.picture.has_value() != other.picture.has_value()) {
    // The wording takes `reference` as the run with one thread and `other` as the one with
    // several.
    return other.picture ? "only the threads waited for a key" : "only one thread waited for a key";
  }
  if (reference.picture && *reference.picture != *other.picture) {
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < reference.picture->size(); ++i) {
      // The increment is reached only where the pixels differ, so `differing` counts those and
      // `first` keeps the index of the earliest. With a width of 640, index 1283 would be reported
      // as (3, 2).
      if ((*reference.picture)[i] != (*other.picture)[i] && differing++ == 0) first = i;
    }
    out << differing << " pixels differ, the first at (" << first % Vga::width << ", "
        << first / Vga::width << ")";
    return out.str();
  }
  if (reference.errorNumber != other.errorNumber || reference.codePosition != other.codePosition ||
      reference.pendingError != other.pendingError) {
    // The braces widen the byte-sized numbers to int; streamed as they are, they would come out as
    // characters.
    out << "errors differ: " << int{reference.errorNumber} << "/" << reference.codePosition << "/"
        << int{reference.pendingError} << " against " << int{other.errorNumber} << "/"
        << other.codePosition << "/" << int{other.pendingError};
    return out.str();
  }
  const Extents& a = reference.extents;
  const Extents& b = other.extents;
  if (bitsOf(a.xMin) != bitsOf(b.xMin) || bitsOf(a.xMax) != bitsOf(b.xMax) ||
      bitsOf(a.yMin) != bitsOf(b.yMin) || bitsOf(a.yMax) != bitsOf(b.yMax)) {
    out << "extents differ: x " << a.xMin << ".." << a.xMax << " y " << a.yMin << ".." << a.yMax
        << " against x " << b.xMin << ".." << b.xMax << " y " << b.yMin << ".." << b.yMax;
    return out.str();
  }
  if (bitsOf(reference.currentPair.x) != bitsOf(other.currentPair.x) ||
      bitsOf(reference.currentPair.y) != bitsOf(other.currentPair.y)) {
    out << "pairs differ: (" << reference.currentPair.x << ", " << reference.currentPair.y
        << ") against (" << other.currentPair.x << ", " << other.currentPair.y << ")";
    return out.str();
  }
  // Pointers spare copying the facts, and std::tuple decays both names to const char*, which gives
  // the two entries the single type a braced list needs.
  for (const auto& [name, mine, theirs] :
       {std::tuple{"first pass", &reference.scanFacts, &other.scanFacts},
        std::tuple{"plotting pass", &reference.plotFacts, &other.plotFacts}}) {
    if (!sameFacts(*mine, *theirs)) {
      out << "the " << name << "'s line facts differ: " << describe(*mine) << " against "
          << describe(*theirs);
      return out.str();
    }
  }
  return {};
}

}  // namespace pairplot::testing
