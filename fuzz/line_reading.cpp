// Line reading and pair extraction on an in-memory file made of the fuzzer's
// bytes, read twice as the two passes read it.
//
// The first byte chooses how the file is presented (a disk file or a
// character device) and which bytes end a line (as on DOS, or lone line
// feeds too); the rest is its content. The lines read are compared
// with a plain model of the line rules, and each trimmed line goes through
// the pair extraction with its outcome checked against the separator and
// number-start rules.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/data_file.hpp"
#include "data/pair_extraction.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::fuzzing {
namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char endOfFileMark = '\x1a';

// What reading the file to its end gives: its lines, then possibly the error
// that stopped the reading.
struct Reading {
  std::vector<std::string> lines;
  int error = 0;
};

// A disk file: a carriage return ends a line and takes one line feed after
// it along; a byte 26 ends the file; a line longer than 2030 bytes is error 15.
// A device is read one byte at a time and never ahead: a line feed after a
// carriage return starts the next line, a byte 26 ends only its line, and a
// line that meets a byte 26 before any other byte is error 62. With lone line
// feeds as line ends (`feedsEnd`), a line feed also ends a line, and the one
// right after a carriage return belongs to it, on a device too.
Reading modelReading(std::string_view content, bool device, bool feedsEnd) {
  Reading reading;
  std::size_t at = 0;
  const auto atEnd = [&] {
    return at >= content.size() || (!device && content[at] == endOfFileMark);
  };
  while (!atEnd()) {
    std::string line;
    bool endedByLineEnd = false;
    while (at < content.size()) {
      const char c = content[at];
      if (c == endOfFileMark) {
        if (device) ++at;
        break;
      }
      ++at;
      if (c == carriageReturn) {
        endedByLineEnd = true;
        if ((!device || feedsEnd) && at < content.size() && content[at] == lineFeed) ++at;
        break;
      }
      if (c == lineFeed && feedsEnd) {
        endedByLineEnd = true;
        break;
      }
      line += c;
    }
    if (line.size() > maxTextLength) {
      reading.error = 15;
      return reading;
    }
    if (line.empty() && !endedByLineEnd) {
      reading.error = 62;
      return reading;
    }
    reading.lines.push_back(line);
  }
  return reading;
}

bool inSet(char c, Text set) { return set.find(c) != Text::npos; }

void checkExtraction(ErrorState& errors, Text line, DataPair& currentPair) {
  static const PairRoute route = pairRouteFor(ProcessorFeatures::ofThisProcessor());
  const Text lineText = trimBlanks(line);
  PAIRPLOT_FUZZ_CHECK(lineText.empty() || (lineText.front() != ' ' && lineText.back() != ' '));
  PAIRPLOT_FUZZ_CHECK(line.find(lineText) != Text::npos);
  const DataPair before = currentPair;
  // The route the program takes: the line where it was read, in padded
  // storage, split and converted a block at a time. It must agree with the
  // plain text's, down to the bits and the pending error.
  ErrorState paddedErrors = errors;
  DataPair paddedPair = currentPair;
  const PairOutcome paddedOutcome =
      extractPair(paddedErrors, trimBlanks(PaddedText::inPaddedStorage(line)), paddedPair, route);
  const PairOutcome outcome = extractPair(errors, lineText, currentPair);
  PAIRPLOT_FUZZ_CHECK(paddedOutcome == outcome);
  PAIRPLOT_FUZZ_CHECK(fuzzing::samePairBits(paddedPair, currentPair));
  PAIRPLOT_FUZZ_CHECK(paddedErrors.pendingError == errors.pendingError);
  // Where the processor has it, the wide form of the double route takes the
  // lines the block form takes, with the same bits.
  if (route == PairRoute::wide) {
    const PaddedText padded = trimBlanks(PaddedText::inPaddedStorage(line));
    DataPair blocks{1.5f, -2.5f};
    DataPair wide = blocks;
    const bool byBlocks = storePlainPairByBlocks(padded, blocks);
    PAIRPLOT_FUZZ_CHECK(storePlainPairWide(padded.data(), padded.size(), wide.x, wide.y) ==
                        byBlocks);
    PAIRPLOT_FUZZ_CHECK(fuzzing::samePairBits(blocks, wide));
  }
  std::size_t separator = Text::npos;
  for (std::size_t i = 0; i < lineText.size() && separator == Text::npos; ++i) {
    if (inSet(lineText[i], " ,\t")) separator = i;
  }
  bool numberStart = false;
  for (std::size_t i = separator == Text::npos ? lineText.size() : separator; i < lineText.size();
       ++i) {
    numberStart = numberStart || inSet(lineText[i], "-0123456789.");
  }
  if (separator == Text::npos) {
    PAIRPLOT_FUZZ_CHECK(outcome == PairOutcome::noSeparator);
  } else if (!numberStart) {
    PAIRPLOT_FUZZ_CHECK(outcome == PairOutcome::noNumberStart);
  } else {
    PAIRPLOT_FUZZ_CHECK(outcome == PairOutcome::pairFound);
  }
  if (outcome != PairOutcome::pairFound) {
    PAIRPLOT_FUZZ_CHECK(fuzzing::samePairBits(before, currentPair));
  }
  PAIRPLOT_FUZZ_CHECK(std::isfinite(currentPair.x) && std::isfinite(currentPair.y));
}

// One pass: open, read to the end, close. Returns what was read.
// The extraction keeps its own error state, so that an overflow it leaves
// pending does not change the number of a reading error.
Reading readPass(testing::TestPc& pc, DataFileAccess& file, ErrorState& errors,
                 DataPair& currentPair) {
  ErrorState extractionErrors;
  Reading reading;
  try {
    file.openDataFile("data.dat");
    while (!file.atEndOfFile()) {
      const Text line = file.readLine();
      PAIRPLOT_FUZZ_CHECK(line.size() <= maxTextLength);
      reading.lines.emplace_back(line);
      checkExtraction(extractionErrors, line, currentPair);
    }
    file.closeAllFiles();
  } catch (const RaisedError& raised) {
    PAIRPLOT_FUZZ_CHECK(!raised.toHandler);
    reading.error = errors.errorNumber;
    file.closeAllFiles();
  }
  PAIRPLOT_FUZZ_CHECK(!file.isOpen());
  PAIRPLOT_FUZZ_CHECK(pc.files.openHandles() == 0);
  return reading;
}

}  // namespace
}  // namespace pairplot::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pairplot;
  using namespace pairplot::fuzzing;
  ByteReader input(data, size);
  const auto flags = input.take<std::uint8_t>();
  const bool device = (flags & 1) != 0;
  const LineEnds lineEnds = (flags & 2) != 0 ? LineEnds::any : LineEnds::dos;
  const Text content = input.rest();

  testing::TestPc pc;
  pc.files.add("DATA.DAT", std::string(content));
  pc.files.file("DATA.DAT").characterDevice = device;
  ErrorState errors;
  DataFileAccess file(pc.files, pc.pc.keyboard, errors, lineEnds);
  DataPair currentPair;

  const Reading expected = modelReading(content, device, lineEnds == LineEnds::any);
  const Reading first = readPass(pc, file, errors, currentPair);
  if (first.lines != expected.lines || first.error != expected.error) {
    std::fprintf(stderr, "read %zu lines, error %d; expected %zu lines, error %d\n",
                 first.lines.size(), first.error, expected.lines.size(), expected.error);
  }
  PAIRPLOT_FUZZ_CHECK(first.lines == expected.lines);
  PAIRPLOT_FUZZ_CHECK(first.error == expected.error);
  // The second pass reads the file from its first byte again.
  errors = ErrorState{};
  const Reading second = readPass(pc, file, errors, currentPair);
  PAIRPLOT_FUZZ_CHECK(second.lines == first.lines);
  PAIRPLOT_FUZZ_CHECK(second.error == first.error);
  return 0;
}
