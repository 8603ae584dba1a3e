#pragma once
// The data file as a sequence of lines, under file number 1, read through a
// 128-byte buffer; and the single-key read that ends the graph.
#include <array>
#include <cstdint>
#include <optional>

#include "driver/errors.hpp"
#include "data/padded_text.hpp"
#include "driver/text.hpp"
#include "platform/dos_files.hpp"
#include "platform/keyboard.hpp"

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
  std::uint16_t bufferCount = 0;
  std::uint16_t bufferIndex = 0;
  std::array<std::uint8_t, recordLength> buffer{};
};

class DataFileAccess {
 public:
  DataFileAccess(DosFiles& dos, Keyboard& keyboard, ErrorState& errors);

  void openDataFile(Text name, const SourceSite& site = SourceSite::current());
  bool atEndOfFile(const SourceSite& site = SourceSite::current());
  // The next line without its line end. The text stays valid until the next
  // readLine: it lives in a buffer owned by this object, so reading a line
  // allocates nothing. The buffer goes on for at least textPadding bytes
  // after the line (see PaddedText).
  Text readLine(const SourceSite& site = SourceSite::current());
  void closeAllFiles(const SourceSite& site = SourceSite::current());
  // Waits for one key and returns its character code as a text of length 1.
  Text readKey();

  bool isOpen() const { return file_.has_value(); }
  const DataFile* dataFile() const { return file_ ? &*file_ : nullptr; }

 private:
  // The formed name: upper-cased, at most nameLimit bytes.
  Text formFileName(Text name, const SourceSite& site);
  void openOnDos(DataFile& file, const SourceSite& site);
  // Refills the buffer from bufferStart + bufferIndex: 0 valid bytes at the end.
  void fillBuffer(DataFile& file, const SourceSite& site);
  // The next byte of a device, read afresh; -1 when the device has no more.
  int nextDeviceByte(DataFile& file, const SourceSite& site);
  std::uint16_t currentDeviceInfo(const DataFile& file, const SourceSite& site);
  // Appends bytes to the line, raising error 15 as soon as the chunks
  // collected exceed the longest text.
  void appendToLine(const std::uint8_t* bytes, std::size_t count, std::size_t& length,
                    const SourceSite& site);
  [[noreturn]] void raiseDosError(const DosStatus& status, const SourceSite& site);

  DosFiles* dos_;
  Keyboard* keyboard_;
  ErrorState* errors_;
  std::optional<DataFile> file_;
  std::array<char, maxTextLength + lineChunkLength> line_{};
  std::array<char, nameLimit> name_{};
  char key_ = 0;
};

}  // namespace pairplot
