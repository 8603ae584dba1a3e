#pragma once
// The data file as a sequence of lines, under file number 1, read through a
// 128-byte buffer; and the single-key read that ends the graph.
#include <array>
#include <cstdint>
#include <optional>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "data/line_end_scan.hpp"
#include "data/padded_text.hpp"
#include "platform/dos_files.hpp"
#include "platform/keyboard.hpp"
#include "platform/line_ends.hpp"
#include "platform/shared_reads.hpp"

namespace pairplot {

inline constexpr std::size_t recordLength = 128;
inline constexpr std::size_t lineChunkLength = 256;
inline constexpr std::size_t nameLimit = 255;

enum class FileKind { diskFile, characterDevice, keyboardDevice };

struct DataFile {
  std::uint16_t fileNumber = 1;
  FileKind kind = FileKind::diskFile;
  DosHandle handle = 0;
  std::uint16_t deviceInfo = 0;
  // 64-bit, unlike DOS's 32-bit offset: a host file may exceed 4 GiB and a
  // wrapping offset would re-read the file's start without end.
  std::uint64_t bufferStart = 0;
  // Only a disk file's buffer is ever filled: a device's count stays 0.
  std::uint16_t bufferCount = 0;
  std::uint16_t bufferIndex = 0;
  // The record, then slack for the block copies of a line. The byte right
  // after the valid ones is always a carriage return, the stop that ends
  // every line inside the buffer; it is no byte of the file.
  std::array<std::uint8_t, recordLength + lineCopyBlock> buffer{};
};

class DataFileAccess {
 public:
  // `lineEnds` says which bytes end a line: the PC's own rule, CR or CR LF,
  // unless the host lets a lone LF end one too.
  DataFileAccess(DosFiles& dos, Keyboard& keyboard, ErrorState& errors,
                 LineEnds lineEnds = LineEnds::dos);

  void openDataFile(Text name, const SourceSite& site = SourceSite::current());
  bool atEndOfFile(const SourceSite& site = SourceSite::current()) {
    // The usual case, inline: a disk file's next byte is in the buffer.
    if (DataFile* const file = diskFileWithBytes()) {
      return file->buffer[file->bufferIndex] == lineEndMark;
    }
    return atEndOfFileAfterRefill(site);
  }
  // The next line without its line end. The text stays valid until the next
  // readLine or atEndOfFile (which may refill the record): it lives in a
  // buffer owned by this object, so reading a line allocates nothing. The
  // buffer goes on for at least textPadding bytes after the line (see
  // PaddedText). Always inlined into the passes' loops: the test for a line
  // ended by a lone line feed makes it look too large to the compiler, but
  // a line ended by a carriage return never reaches that test.
  [[gnu::always_inline]] Text readLine(const SourceSite& site = SourceSite::current()) {
    // The usual line, inline: a disk file's, ended by a carriage return that
    // is not the buffer's last byte, so that no refill is needed to look for
    // a line feed after it. Its end is the lowest line end pending; the stop
    // after the valid bytes is one, so the line never runs past them. It is
    // given where it lies in the record, whose slack after its last byte
    // pads it: a copy would cost more than the line's reading, and the
    // scanner's loads, coming right after the copy's stores, would wait for
    // them.
    if (DataFile* const file = diskFileWithBytes()) {
      const std::uint8_t* const bytes = file->buffer.data();
      const std::size_t index = file->bufferIndex;
      const std::size_t stop = pendingEnds_.first();
      const std::size_t length = stop - index;
      const std::size_t next = stop + 1;  // at most bufferCount: the stop's slack
      if (next < file->bufferCount && bytes[stop] == lineEndReturn) {
        pendingEnds_.dropFirst();
        file->bufferIndex =
            static_cast<std::uint16_t>(bytes[next] == lineEndFeed ? next + 1 : next);
        return Text(reinterpret_cast<const char*>(bytes + index), length);
      }
      // A line feed among the ends is one that ends a line alone
      // (LineEnds::any); it needs no look past it.
      if (bytes[stop] == lineEndFeed) {
        pendingEnds_.dropFirst();
        file->bufferIndex = static_cast<std::uint16_t>(next);
        return Text(reinterpret_cast<const char*>(bytes + index), length);
      }
      copyLineBlocks(bytes + index, line_.data(), length);
      return finishScannedLine(*file, length, site);
    }
    return readLineAfterRefill(site);
  }
  void closeAllFiles(const SourceSite& site = SourceSite::current());
  // Waits for one key and returns its character code as a text of length 1.
  Text readKey();

  // Reads of the open disk file from several threads at once, for passes
  // that read its parts side by side; null for a device or without a file.
  SharedReads* sharedReads() {
    return open_ && file_.kind == FileKind::diskFile ? dos_->sharedReads(file_.handle) : nullptr;
  }
  // Goes on at `offset` of the open disk file, which must be the start of a
  // line, as though every line before it had been read. Nothing is read
  // until the next end test, so any failure is that call's.
  void resumeAt(std::uint64_t offset) {
    file_.bufferStart = offset;
    file_.bufferIndex = 0;
    file_.bufferCount = 0;
  }
  // The bytes collected of the line that readLine last gave up on with
  // error 15, for quoting its start; empty when none did since the open.
  // Valid until the next readLine.
  Text lineTooLong() const { return lineTooLong_; }

  // Where the lines stopped, once the end test has said the open disk file
  // has no more: the file offset after the last line read, and whether a
  // byte 26 stopped them there. None for a device or without a file.
  struct LinesEnd {
    std::uint64_t offset = 0;
    bool endMark = false;
  };
  std::optional<LinesEnd> linesEnd() const {
    if (!open_ || file_.kind != FileKind::diskFile) return std::nullopt;
    const bool endMark =
        file_.bufferIndex < file_.bufferCount && file_.buffer[file_.bufferIndex] == lineEndMark;
    return LinesEnd{file_.bufferStart + file_.bufferIndex, endMark};
  }

  bool isOpen() const { return open_; }
  LineEnds lineEnds() const { return lineEnds_; }
  // For the files opened from now on.
  void setLineEnds(LineEnds lineEnds) { lineEnds_ = lineEnds; }
  const DataFile* dataFile() const { return open_ ? &file_ : nullptr; }

 private:
  // The formed name: upper-cased, at most nameLimit bytes.
  Text formFileName(Text name, const SourceSite& site);
  void openOnDos(DataFile& file, const SourceSite& site);
  // The open file when it is a disk file whose buffer holds its next byte.
  // One comparison says it all: only a disk file's buffer is ever filled,
  // and without an open file file_ is a fresh DataFile with an empty buffer.
  DataFile* diskFileWithBytes() { return file_.bufferIndex < file_.bufferCount ? &file_ : nullptr; }
  bool atEndOfFileAfterRefill(const SourceSite& site);
  // readLine when the buffer is used up, for a device, or without a file.
  Text readLineAfterRefill(const SourceSite& site);
  // The line whose first `length` bytes from bufferIndex on are copied to
  // the line buffer, up to a byte 26, the buffer's end or a carriage return
  // that is the buffer's last byte.
  Text finishScannedLine(DataFile& file, std::size_t length, const SourceSite& site);
  // The rest of a disk file's line whose first `length` bytes are in the
  // line buffer already, from bufferIndex on; and a device's line.
  Text readDiskLine(DataFile& file, std::size_t length, const SourceSite& site);
  Text readDeviceLine(DataFile& file, const SourceSite& site);
  // The line of `length` bytes, or the error of a line too long or of
  // nothing left to read.
  Text finishedLine(std::size_t length, bool endedByLineEnd, const SourceSite& site);
  // After a carriage return that ended the buffer, the buffer refilled: a
  // line feed first in it belongs to the same line end.
  void passFeedAfterReturn(DataFile& file);
  // With lone line feeds as line ends, a device's line feed right after a
  // carriage return belongs to that line end: it is passed over before the
  // next end test or line, and a byte that is not one is kept for them.
  void passDeviceFeedAfterReturn(DataFile& file, const SourceSite& site);
  // Refills the buffer from bufferStart + bufferIndex: 0 valid bytes at the
  // end. Puts the stop after the valid bytes and finds the line ends.
  void fillBuffer(DataFile& file, const SourceSite& site);
  // The next byte of a device, read afresh; -1 when the device has no more.
  int nextDeviceByte(DataFile& file, const SourceSite& site);
  std::uint16_t currentDeviceInfo(const DataFile& file, const SourceSite& site);
  // Appends a byte to the line, raising error 15 as soon as the chunks
  // collected exceed the longest text.
  void appendToLine(std::uint8_t byte, std::size_t& length, const SourceSite& site);
  [[noreturn]] void raiseLineTooLong(std::size_t length, const SourceSite& site);
  [[noreturn]] void raiseDosError(const DosStatus& status, const SourceSite& site);

  DosFiles* dos_;
  Keyboard* keyboard_;
  ErrorState* errors_;
  // File number 1, meaningful while open_; a fresh DataFile while closed.
  DataFile file_;
  bool open_ = false;
  // The line ends of the buffer not yet passed, the stop included: found when
  // the buffer is filled, and every carriage return passed is taken out, so
  // the lowest is the end of the line that starts at bufferIndex. (Positions
  // past the stop come from bytes left by earlier records; none is reached.)
  LineEndSet pendingEnds_;
  std::array<char, maxTextLength + lineChunkLength> line_{};
  std::array<char, nameLimit> name_{};
  Text lineTooLong_;
  char key_ = 0;
  // After the members the lines are read through, so that they lie where
  // they did before the rule could be chosen.
  LineEnds lineEnds_;
  // A device's last line ended with a carriage return (LineEnds::any only).
  bool deviceFeedMayFollow_ = false;
  // A device's byte taken to look for that line feed, not yet handed out.
  int deviceByteKept_ = -1;
};

}  // namespace pairplot
