#include "data/data_file.hpp"

#include <algorithm>
#include <utility>

#include "data/dos_error_map.hpp"

namespace pairplot {

namespace {

constexpr std::uint8_t fileNotOpenError = 52;
constexpr std::uint8_t badDeviceError = 54;
constexpr std::uint8_t fileAlreadyOpenError = 55;
constexpr std::uint8_t inputPastEndError = 62;
constexpr std::uint8_t badFileNameError = 64;
constexpr std::uint8_t textTooLongError = 15;
constexpr std::uint8_t serialPortError = 244;

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t endOfFileMark = 26;

// A line is collected in chunks of lineChunkLength bytes; the first chunk
// that takes the line beyond maxTextLength is where reading gives up.
constexpr std::size_t lineGiveUpLength = (maxTextLength / lineChunkLength + 1) * lineChunkLength;
static_assert(lineGiveUpLength <= maxTextLength + lineChunkLength);
// A line returned is at most maxTextLength bytes, so the line buffer holds
// its padding after it.
static_assert(maxTextLength + textPadding <= maxTextLength + lineChunkLength);

// The line buffer takes a line that has not yet reached lineGiveUpLength,
// plus the blocks a copy stores of one more record; the record buffer holds
// the stop after a full record and a copy's block loads past its end.
static_assert(lineGiveUpLength - 1 + recordLength + lineCopyBlock <=
              maxTextLength + lineChunkLength);
static_assert(sizeof(DataFile::buffer) >= recordLength + lineCopyBlock);
// A line handed out where it lies in the record ends before the record's
// last byte; the slack after the record pads it.
static_assert(sizeof(DataFile::buffer) >= recordLength + textPadding);
static_assert(lineEndSetBytes == recordLength);
static_assert(carriageReturn == lineEndReturn && endOfFileMark == lineEndMark &&
              lineFeed == lineEndFeed);

enum class DeviceName { none, keyboard, unreadable, serialPort };

// The built-in device names: the first five characters of the upper-cased
// name decide, whatever follows them.
DeviceName builtInDevice(Text name) {
  if (name.size() < 5) return DeviceName::none;
  const Text head = name.substr(0, 5);
  if (head == "KYBD:") return DeviceName::keyboard;
  for (const Text unreadable : {"NULL:", "SCRN:", "CONS:", "LPT1:", "LPT2:", "LPT3:"}) {
    if (head == unreadable) return DeviceName::unreadable;
  }
  for (const Text serial : {"COM1:", "COM2:", "COM3:", "COM4:"}) {
    if (head == serial) return DeviceName::serialPort;
  }
  return DeviceName::none;
}

// Closes a handle that an open failing half-way leaves behind.
class HandleGuard {
 public:
  HandleGuard(DosFiles& dos, DosHandle handle) : dos_(&dos), handle_(handle) {}
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  ~HandleGuard() {
    if (armed_) dos_->close(handle_);
  }
  void release() { armed_ = false; }

 private:
  DosFiles* dos_;
  DosHandle handle_;
  bool armed_ = true;
};

}  // namespace

DataFileAccess::DataFileAccess(DosFiles& dos, Keyboard& keyboard, ErrorState& errors,
                               LineEnds lineEnds)
    : dos_(&dos), keyboard_(&keyboard), errors_(&errors), lineEnds_(lineEnds) {}

void DataFileAccess::raiseLineTooLong(std::size_t length, const SourceSite& site) {
  lineTooLong_ = Text(line_.data(), length);
  raiseError(*errors_, textTooLongError, site);
}

void DataFileAccess::raiseDosError(const DosStatus& status, const SourceSite& site) {
  raiseError(*errors_, errorForDosStatus(status), site);
}

Text DataFileAccess::formFileName(Text name, const SourceSite& site) {
  const std::size_t length = std::min(name.size(), nameLimit);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = name[i];
    name_[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  const Text formed(name_.data(), length);
  if (formed.empty() || formed.find_first_of("*?") != Text::npos) {
    raiseError(*errors_, badFileNameError, site);
  }
  return formed;
}

void DataFileAccess::openDataFile(Text name, const SourceSite& site) {
  lineTooLong_ = Text();
  deviceFeedMayFollow_ = false;
  deviceByteKept_ = -1;
  const Text formed = formFileName(name, site);
  if (open_) raiseError(*errors_, fileAlreadyOpenError, site);
  DataFile file;
  switch (builtInDevice(formed)) {
    case DeviceName::keyboard:
      file.kind = FileKind::keyboardDevice;
      file_ = file;
      open_ = true;
      return;
    case DeviceName::unreadable:
      raiseError(*errors_, badDeviceError, site);
    case DeviceName::serialPort:
      raiseError(*errors_, serialPortError, site);
    case DeviceName::none:
      break;
  }
  const DosStatus opened = dos_->open(formed, file.handle);
  if (opened.failed) raiseDosError(opened, site);
  HandleGuard guard(*dos_, file.handle);
  if (!opened.ok()) raiseDosError(opened, site);
  openOnDos(file, site);
  guard.release();
  file_ = file;
  open_ = true;
}

void DataFileAccess::openOnDos(DataFile& file, const SourceSite& site) {
  std::uint16_t info = 0;
  if (const DosStatus s = dos_->deviceInfo(file.handle, info); !s.ok()) raiseDosError(s, site);
  file.deviceInfo = info;
  file.kind =
      (info & device_info::isCharacterDevice) != 0 ? FileKind::characterDevice : FileKind::diskFile;
  if (file.kind == FileKind::diskFile) {
    // The first refill: positioned at offset 0, the first record read.
    file.bufferStart = 0;
    file.bufferIndex = 0;
    fillBuffer(file, site);
    return;
  }
  if (const DosStatus s = dos_->seek(file.handle, 0); !s.ok()) raiseDosError(s, site);
  // Raw mode: bytes come through as they are; nothing is read ahead.
  const auto raw = static_cast<std::uint16_t>((info & 0x00FF) | device_info::rawMode);
  if (const DosStatus s = dos_->setDeviceInfo(file.handle, raw); !s.ok()) raiseDosError(s, site);
}

void DataFileAccess::fillBuffer(DataFile& file, const SourceSite& site) {
  file.bufferStart += file.bufferIndex;
  if (const DosStatus s = dos_->seek(file.handle, file.bufferStart); !s.ok()) {
    raiseDosError(s, site);
  }
  file.bufferIndex = 0;
  file.bufferCount = 0;
  std::size_t delivered = 0;
  const std::span<std::uint8_t> record(file.buffer.data(), recordLength);
  if (const DosStatus s = dos_->read(file.handle, record, delivered); !s.ok()) {
    raiseDosError(s, site);
  }
  file.bufferCount = static_cast<std::uint16_t>(std::min(delivered, recordLength));
  file.buffer[file.bufferCount] = carriageReturn;
  // Bytes past the stop are left from earlier records; they lie above the
  // stop's position, which every line reaches first.
  pendingEnds_ = lineEnds_ == LineEnds::any ? lineEndsOrFeedsOf(file.buffer.data())
                                            : lineEndsOf(file.buffer.data());
}

std::uint16_t DataFileAccess::currentDeviceInfo(const DataFile& file, const SourceSite& site) {
  std::uint16_t info = 0;
  if (const DosStatus s = dos_->deviceInfo(file.handle, info); !s.ok()) raiseDosError(s, site);
  return info;
}

int DataFileAccess::nextDeviceByte(DataFile& file, const SourceSite& site) {
  if (deviceByteKept_ >= 0) return std::exchange(deviceByteKept_, -1);
  if (file.kind == FileKind::keyboardDevice) return keyboard_->takeKey();
  if ((currentDeviceInfo(file, site) & device_info::notAtEnd) == 0) return -1;
  std::size_t delivered = 0;
  const std::span<std::uint8_t> one(file.buffer.data(), 1);
  if (const DosStatus s = dos_->read(file.handle, one, delivered); !s.ok()) {
    raiseDosError(s, site);
  }
  return delivered == 0 ? -1 : file.buffer[0];
}

bool DataFileAccess::atEndOfFileAfterRefill(const SourceSite& site) {
  if (!open_) raiseError(*errors_, fileNotOpenError, site);
  DataFile& file = file_;
  switch (file.kind) {
    case FileKind::keyboardDevice:
      raiseError(*errors_, badDeviceError, site);
    case FileKind::characterDevice:
      passDeviceFeedAfterReturn(file, site);
      if (deviceByteKept_ >= 0) return false;
      return (currentDeviceInfo(file, site) & device_info::notAtEnd) == 0;
    case FileKind::diskFile:
      break;
  }
  if (file.bufferIndex >= file.bufferCount) fillBuffer(file, site);
  return file.bufferCount == 0 || file.buffer[file.bufferIndex] == endOfFileMark;
}

void DataFileAccess::appendToLine(std::uint8_t byte, std::size_t& length, const SourceSite& site) {
  line_[length++] = static_cast<char>(byte);
  if (length == lineGiveUpLength) raiseLineTooLong(length, site);
}

Text DataFileAccess::finishScannedLine(DataFile& file, std::size_t length, const SourceSite& site) {
  const std::size_t stop = file.bufferIndex + length;
  file.bufferIndex = static_cast<std::uint16_t>(stop);
  // The stop after the valid bytes: the line goes on in the next buffer.
  if (stop == file.bufferCount) return readDiskLine(file, length, site);
  // Byte 26 stays unread, its position too: the next end test is true.
  if (file.buffer[stop] == endOfFileMark) return finishedLine(length, false, site);
  // A carriage return as the buffer's last byte: a line feed that is the
  // next buffer's first byte belongs to the same line end.
  ++file.bufferIndex;
  fillBuffer(file, site);
  passFeedAfterReturn(file);
  return finishedLine(length, true, site);
}

void DataFileAccess::passFeedAfterReturn(DataFile& file) {
  if (file.bufferIndex < file.bufferCount && file.buffer[file.bufferIndex] == lineFeed) {
    ++file.bufferIndex;
    // The fresh buffer's scan could not see the carriage return before it
    // and took the line feed for a lone one.
    if (lineEnds_ == LineEnds::any) pendingEnds_.dropFirst();
  }
}

Text DataFileAccess::readLineAfterRefill(const SourceSite& site) {
  if (!open_) raiseError(*errors_, fileNotOpenError, site);
  return file_.kind == FileKind::diskFile ? readDiskLine(file_, 0, site)
                                          : readDeviceLine(file_, site);
}

Text DataFileAccess::readDiskLine(DataFile& file, std::size_t length, const SourceSite& site) {
  bool endedByLineEnd = false;
  for (;;) {
    if (file.bufferIndex >= file.bufferCount) {
      fillBuffer(file, site);
      if (file.bufferCount == 0) break;  // the physical end
    }
    const std::uint8_t* const bytes = file.buffer.data();
    const std::size_t index = file.bufferIndex;
    const std::size_t stop = pendingEnds_.first();
    copyLineBlocks(bytes + index, line_.data() + length, stop - index);
    length = std::min(length + (stop - index), lineGiveUpLength);
    if (length == lineGiveUpLength) raiseLineTooLong(length, site);
    file.bufferIndex = static_cast<std::uint16_t>(stop);
    if (stop == file.bufferCount) continue;
    if (bytes[stop] == endOfFileMark) break;  // stays unread: the next end test is true
    ++file.bufferIndex;                       // the carriage return, or a lone line feed
    pendingEnds_.dropFirst();
    endedByLineEnd = true;
    if (bytes[stop] == lineFeed) break;
    // A line feed right after a carriage return belongs to the same line
    // end, also when it is the first byte of the next buffer.
    if (file.bufferIndex >= file.bufferCount) {
      fillBuffer(file, site);
      passFeedAfterReturn(file);
    } else if (file.buffer[file.bufferIndex] == lineFeed) {
      ++file.bufferIndex;
    }
    break;
  }
  return finishedLine(length, endedByLineEnd, site);
}

Text DataFileAccess::readDeviceLine(DataFile& file, const SourceSite& site) {
  // A device gives its bytes one at a time and is never read ahead, so a
  // line feed after a carriage return starts the next line; unless lone line
  // feeds end lines, when it is passed over as the next line starts.
  std::size_t length = 0;
  bool endedByLineEnd = false;
  passDeviceFeedAfterReturn(file, site);
  for (;;) {
    const int next = nextDeviceByte(file, site);
    if (next < 0 || next == endOfFileMark) break;
    if (next == carriageReturn) {
      endedByLineEnd = true;
      deviceFeedMayFollow_ = lineEnds_ == LineEnds::any;
      break;
    }
    if (next == lineFeed && lineEnds_ == LineEnds::any) {
      endedByLineEnd = true;
      break;
    }
    appendToLine(static_cast<std::uint8_t>(next), length, site);
  }
  return finishedLine(length, endedByLineEnd, site);
}

void DataFileAccess::passDeviceFeedAfterReturn(DataFile& file, const SourceSite& site) {
  if (!deviceFeedMayFollow_) return;
  deviceFeedMayFollow_ = false;
  const int next = nextDeviceByte(file, site);
  if (next != lineFeed) deviceByteKept_ = next;  // -1, nothing kept, at the device's end
}

Text DataFileAccess::finishedLine(std::size_t length, bool endedByLineEnd, const SourceSite& site) {
  if (length > maxTextLength) raiseLineTooLong(length, site);
  if (length == 0 && !endedByLineEnd) raiseError(*errors_, inputPastEndError, site);
  return Text(line_.data(), length);
}

void DataFileAccess::closeAllFiles(const SourceSite& site) {
  if (!open_) return;
  const FileKind kind = file_.kind;
  const DosHandle handle = file_.handle;
  file_ = DataFile{};
  open_ = false;
  if (kind == FileKind::keyboardDevice) return;
  if (const DosStatus s = dos_->close(handle); !s.ok()) raiseDosError(s, site);
}

Text DataFileAccess::readKey() {
  key_ = static_cast<char>(keyboard_->takeKey());
  return Text(&key_, 1);
}

}  // namespace pairplot
