#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/files/host_files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::temporaryDirectory;
using testing::writeFile;

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Everything a file gives through the DOS services, read as the data file is:
// 128 bytes at a time, positioned before each read.
std::string readThrough(HostDosFiles& files, DosHandle handle) {
  std::string content;
  std::uint8_t buffer[128];
  for (;;) {
    EXPECT_TRUE(files.seek(handle, content.size()).ok());
    std::size_t delivered = 0;
    EXPECT_TRUE(files.read(handle, buffer, delivered).ok());
    if (delivered == 0) return content;
    content.append(reinterpret_cast<const char*>(buffer), delivered);
  }
}

std::string contentOf(const std::string& dosName) {
  HostDosFiles files;
  DosHandle handle = 0;
  const DosStatus status = files.open(dosName, handle);
  if (!status.ok()) return "error " + std::to_string(status.extendedError);
  return readThrough(files, handle);
}

TEST(HostNames, MatchEachComponentWithoutRegardToCase) {
  const std::string root = temporaryDirectory();
  std::filesystem::create_directories(root + "/Runs/may");
  writeFile(root + "/Runs/may/Run1.dat", "one");
  writeFile(root + "/data.dat", "lower");
  writeFile(root + "/DATA.DAT", "upper");
  writeFile(root + "/Mixed.Dat", "mixed");
  // The whole name upper-cased, as the program hands it over, temporary
  // directory included.
  EXPECT_EQ(contentOf(upperCased(root + "/RUNS/MAY/RUN1.DAT")), "one");
  EXPECT_EQ(contentOf(upperCased(root) + "\\RUNS\\MAY\\RUN1.DAT"), "one");
  EXPECT_EQ(contentOf(root + "/runs\\May//RUN1.dat"), "one");
  EXPECT_EQ(contentOf(root + "/MIXED.DAT"), "mixed");
  // An exact match wins over names that differ in case.
  EXPECT_EQ(contentOf(root + "/DATA.DAT"), "upper");
  EXPECT_EQ(contentOf(root + "/data.dat"), "lower");
}

// Of names that differ only in case, the one spelled as the user typed it
// wins; a spelling that matches none of them leaves today's rule: the name
// as DOS formed it, else the lowest in byte order.
TEST(HostNames, PreferTheSpellingTheUserTyped) {
  const std::string root = temporaryDirectory();
  for (const char* name : {"data.dat", "Data.dat", "runs/x.dat", "Runs/x.dat"}) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
    writeFile(root + "/" + name, name);
  }
  const auto contentTyped = [&root](const std::string& typed) {
    HostDosFiles files;
    files.setTypedName(root + "/" + typed);
    DosHandle handle = 0;
    if (!files.open(upperCased(root + "/" + typed), handle).ok()) return std::string("error");
    return readThrough(files, handle);
  };
  EXPECT_EQ(contentTyped("data.dat"), "data.dat");
  EXPECT_EQ(contentTyped("Data.dat"), "Data.dat");
  EXPECT_EQ(contentTyped("DATA.dat"), "Data.dat");
  EXPECT_EQ(contentTyped("runs/x.dat"), "runs/x.dat");
  EXPECT_EQ(contentTyped("Runs\\X.DAT"), "Runs/x.dat");
  // A typed name that is not the one opened changes nothing.
  HostDosFiles files;
  files.setTypedName("something else");
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(upperCased(root + "/data.dat"), handle).ok());
  EXPECT_EQ(readThrough(files, handle), "Data.dat");
}

TEST(HostNames, DropTrailingBlanksOnlyWhenNothingElseMatches) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/data.dat", "plain");
  writeFile(root + "/other.dat ", "with blank");
  EXPECT_EQ(contentOf(root + "/DATA.DAT  "), "plain");
  EXPECT_EQ(contentOf(root + "/OTHER.DAT "), "with blank");
  EXPECT_EQ(contentOf(root + "/  "), "error 2");
}

TEST(HostNames, ResolveRelativeToTheWorkingDirectory) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/Here.Dat", "here");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  EXPECT_EQ(contentOf("HERE.DAT"), "here");
  EXPECT_EQ(contentOf(".\\HERE.DAT"), "here");
  std::filesystem::current_path(previous);
}

TEST(HostNames, MapHostFailuresOntoDosErrorCodes) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/file.dat", "x");
  std::filesystem::create_directories(root + "/dir");
  std::filesystem::create_symlink(root + "/loop", root + "/loop");
  std::filesystem::create_symlink(root + "/gone", root + "/dangling");
  struct Row {
    std::string name;
    std::uint16_t code;
  };
  const std::vector<Row> rows{
      {root + "/missing.dat", dos_error::fileNotFound},
      {root + "/nodir/file.dat", dos_error::pathNotFound},
      {root + "/file.dat/x", dos_error::pathNotFound},  // a file on the way
      {root + "/file.dat/", dos_error::pathNotFound},
      {root + "/dir", dos_error::accessDenied},  // a directory, as DOS answers
      {root + "/DIR/", dos_error::accessDenied},
      {"/", dos_error::accessDenied},
      {root + "/loop", dos_error::pathNotFound},
      {root + "/dangling", dos_error::fileNotFound},
      {root + "/" + std::string(300, 'n'), dos_error::pathNotFound},  // name too long
      {"", dos_error::fileNotFound},
      {std::string("\0/etc", 5), dos_error::fileNotFound},  // the name ends at its zero
  };
  for (const Row& row : rows) {
    HostDosFiles files;
    DosHandle handle = 0;
    const DosStatus status = files.open(row.name, handle);
    EXPECT_TRUE(status.failed) << row.name;
    EXPECT_EQ(status.extendedError, row.code) << row.name;
  }
}

TEST(HostNames, RefuseAnUnreadableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string root = temporaryDirectory();
  writeFile(root + "/secret.dat", "x");
  ::chmod((root + "/secret.dat").c_str(), 0);
  HostDosFiles files;
  DosHandle handle = 0;
  EXPECT_EQ(files.open(root + "/secret.dat", handle).extendedError, dos_error::accessDenied);
}

TEST(HostFiles, ServeSmallReadsFromLargeHostBlocks) {
  const std::string root = temporaryDirectory();
  std::string content;
  for (int i = 0; content.size() < 1'000'000; ++i) content += std::to_string(i) + " 1\r\n";
  writeFile(root + "/big.dat", content);
  HostDosFiles files;
  int blocks = 0;
  files.onBlockRead([&blocks] { ++blocks; });
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(root + "/big.dat", handle).ok());
  std::uint16_t info = 0;
  ASSERT_TRUE(files.deviceInfo(handle, info).ok());
  EXPECT_EQ(info & device_info::isCharacterDevice, 0);
  EXPECT_EQ(readThrough(files, handle), content);
  const auto fullBlocks = static_cast<int>(content.size() / HostDosFiles::hostBlockSize);
  // Every block once, the short last one, and one more look at the end.
  EXPECT_EQ(blocks, fullBlocks + 2);
  EXPECT_TRUE(files.close(handle).ok());
  EXPECT_EQ(files.close(handle).extendedError, dos_error::invalidHandle);
}

// Reads of any size at any offset, inside one host block, ending at its
// end, across two blocks, at and past the end of the file.
TEST(HostFiles, DeliverTheBytesAtEachOffsetWhateverTheBlocks) {
  const std::string root = temporaryDirectory();
  std::string content;
  for (std::size_t i = 0; content.size() < 2 * HostDosFiles::hostBlockSize + 1000; ++i) {
    content += static_cast<char>('a' + i * 7 % 26);
  }
  writeFile(root + "/blocks.dat", content);
  const std::size_t block = HostDosFiles::hostBlockSize;
  struct Read {
    std::size_t offset;
    std::size_t size;
  };
  const std::vector<Read> reads{
      {0, 128},
      {5, 1},
      {block - 128, 128},
      {block - 100, 128},
      {block, 128},
      {block + 7, 0},  // nothing, inside the block just read
      {block - 1, 2},
      {100, 2 * block},
      {content.size() - 10, 128},
      {content.size(), 128},
      {content.size() + 5, 3},
      {block + 7, 0},
      {block + 7, 128},
  };
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(root + "/blocks.dat", handle).ok());
  // Twice over: each read then follows another at a different place.
  for (int round = 0; round < 2; ++round) {
    for (const Read& read : reads) {
      std::vector<std::uint8_t> buffer(read.size, 0);
      std::size_t delivered = 99;
      ASSERT_TRUE(files.seek(handle, read.offset).ok());
      ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
      const std::string expected =
          read.offset < content.size() ? content.substr(read.offset, read.size) : "";
      EXPECT_EQ(
          std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(delivered)),
          expected)
          << "offset " << read.offset << ", size " << read.size;
    }
  }
}

// The last handle used is remembered: a closed handle must not reach the
// file it named, and a new file under the same handle must be its own.
TEST(HostFiles, KeepEachHandleToItsOwnFile) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/one.dat", "first file");
  writeFile(root + "/two.dat", "second file");
  HostDosFiles files;
  DosHandle one = 0, two = 0;
  ASSERT_TRUE(files.open(root + "/one.dat", one).ok());
  ASSERT_TRUE(files.open(root + "/two.dat", two).ok());
  std::uint8_t buffer[6];
  std::size_t delivered = 0;
  for (int round = 0; round < 2; ++round) {  // alternating between the two
    ASSERT_TRUE(files.seek(one, 0).ok());
    ASSERT_TRUE(files.read(one, buffer, delivered).ok());
    EXPECT_EQ(std::string(buffer, buffer + delivered), "first ");
    ASSERT_TRUE(files.seek(two, 0).ok());
    ASSERT_TRUE(files.read(two, buffer, delivered).ok());
    EXPECT_EQ(std::string(buffer, buffer + delivered), "second");
  }
  ASSERT_TRUE(files.close(two).ok());
  EXPECT_EQ(files.seek(two, 0).extendedError, dos_error::invalidHandle);
  EXPECT_EQ(files.read(two, buffer, delivered).extendedError, dos_error::invalidHandle);
  writeFile(root + "/three.dat", "third");
  DosHandle three = 0;
  ASSERT_TRUE(files.open(root + "/three.dat", three).ok());
  EXPECT_EQ(three, two);  // the lowest free handle again
  ASSERT_TRUE(files.seek(three, 0).ok());
  ASSERT_TRUE(files.read(three, buffer, delivered).ok());
  EXPECT_EQ(std::string(buffer, buffer + delivered), "third");
}

TEST(HostFiles, ReadAtOffsetsBeyondFourGibibytes) {
  const std::string root = temporaryDirectory();
  const std::string path = root + "/sparse.dat";
  const std::uint64_t offset = (std::uint64_t{5} << 30) + 100;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const bool written = ::pwrite(fd, "far", 3, static_cast<off_t>(offset)) == 3;
    ::close(fd);
    if (!written) GTEST_SKIP() << "the file system holds no sparse file this large";
  }
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(path, handle).ok());
  ASSERT_TRUE(files.seek(handle, offset - 1).ok());
  std::uint8_t buffer[128];
  std::size_t delivered = 0;
  ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), delivered), std::string("\0far", 4));
}

TEST(HostFiles, SeeAFileGrowAtItsEnd) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/grow.dat", "ab");
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(root + "/grow.dat", handle).ok());
  EXPECT_EQ(readThrough(files, handle), "ab");
  writeFile(root + "/grow.dat", "abcd");
  EXPECT_EQ(readThrough(files, handle), "abcd");
}

TEST(HostFiles, TreatACharacterDeviceAsOne) {
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("/DEV/NULL", handle).ok());
  std::uint16_t info = 0;
  ASSERT_TRUE(files.deviceInfo(handle, info).ok());
  EXPECT_EQ(info & device_info::isCharacterDevice, device_info::isCharacterDevice);
  EXPECT_EQ(info & device_info::notAtEnd, 0);  // nothing to read
  EXPECT_TRUE(files.setDeviceInfo(handle, device_info::rawMode).ok());
  ASSERT_TRUE(files.deviceInfo(handle, info).ok());
  EXPECT_EQ(info & device_info::rawMode, device_info::rawMode);
}

// A character device that has bytes (a pseudo-terminal's, in raw mode) is
// read as they arrive: the device information takes one byte ahead to say
// that input remains, the next read hands that byte over alone, and the
// data counts as having come as a stream.
TEST(HostFiles, ReadACharacterDeviceAsItsBytesArrive) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  const int own = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(own, 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(own, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(own, TCSANOW, &raw), 0);
  ASSERT_EQ(::write(master, "1,2\r\n", 5), 5);
  {
    HostDosFiles files;
    DosHandle handle = 0;
    ASSERT_TRUE(files.open(terminal, handle).ok());
    EXPECT_TRUE(files.lastOpen().stream);
    std::uint16_t info = 0;
    ASSERT_TRUE(files.deviceInfo(handle, info).ok());
    EXPECT_EQ(info & (device_info::isCharacterDevice | device_info::notAtEnd),
              device_info::isCharacterDevice | device_info::notAtEnd);
    std::uint8_t buffer[128];
    std::size_t delivered = 0;
    // The byte taken ahead came with the others, which are all there now;
    // should it be lost, the test ends rather than wait for it.
    ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
    ASSERT_EQ(std::string(buffer, buffer + delivered), "1");
    ASSERT_TRUE(files.read(handle, buffer, delivered).ok());
    EXPECT_EQ(std::string(buffer, buffer + delivered), ",2\r\n");
    EXPECT_TRUE(files.close(handle).ok());
  }
  ::close(own);
  ::close(master);
}

bool directoryIsEmpty(const std::string& path) {
  return std::filesystem::is_empty(std::filesystem::path(path));
}

// A FIFO's bytes can be read only once: the first open keeps them in a
// spool, which that open and every later one read as a disk file, with no
// name left in the spool's directory at any time. The writer comes after the
// reader, which waits for it as any reader of a FIFO does.
TEST(HostFiles, ReadAFifoOnceIntoASpoolThatEveryOpenReads) {
  const std::string root = temporaryDirectory();
  const std::string spools = root + "/spools";
  std::filesystem::create_directories(spools);
  const std::string path = root + "/pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string content;
  for (int i = 0; content.size() < 3 * HostDosFiles::hostBlockSize; ++i) {
    content += std::to_string(i) + " " + std::to_string(i % 7) + "\r\n";
  }
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    for (std::size_t at = 0; at < content.size();) {
      const ssize_t n =
          ::write(fd, content.data() + at, std::min<std::size_t>(4096, content.size() - at));
      ASSERT_GT(n, 0);
      at += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  {
    HostDosFiles files(spools);
    DosHandle handle = 0;
    ASSERT_TRUE(files.open(upperCased(path), handle).ok());
    writer.join();
    std::uint16_t info = 0;
    ASSERT_TRUE(files.deviceInfo(handle, info).ok());
    EXPECT_EQ(info & device_info::isCharacterDevice, 0);
    EXPECT_EQ(readThrough(files, handle), content);
    ASSERT_TRUE(files.close(handle).ok());
    EXPECT_TRUE(directoryIsEmpty(spools));
    // The FIFO has no writer now: opening it again would wait for ever.
    ASSERT_TRUE(files.open(upperCased(path), handle).ok());
    EXPECT_EQ(readThrough(files, handle), content);
    EXPECT_TRUE(files.lastOpen().signs.has_value());
  }
  EXPECT_TRUE(directoryIsEmpty(spools));
}

TEST(HostFiles, AFifoThatCannotBeKeptFailsItsOpenWithTheReason) {
  const std::string root = temporaryDirectory();
  const std::string path = root + "/pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  HostDosFiles files(root + "/missing");
  DosHandle handle = 0;
  const DosStatus status = files.open(upperCased(path), handle);
  writer.join();
  EXPECT_FALSE(status.ok());
  EXPECT_NE(files.lastOpen().spoolFailure.find(root + "/missing"), std::string::npos)
      << files.lastOpen().spoolFailure;
  EXPECT_NE(files.lastOpen().spoolFailure.find("No such file or directory"), std::string::npos)
      << files.lastOpen().spoolFailure;
}

// What a growing spool holds, read at offsets through a handle of its own.
std::string spoolHolds(const GrowingSpool& spool) {
  NativeOpen copy = duplicateNativeFile(spool.file());
  std::string bytes(spool.kept(), '\0');
  std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const NativeTransfer read = readNativeAt(copy.file.handle(), at, into.subspan(at));
    if (read.failed() || read.bytes == 0) break;
    at += read.bytes;
  }
  return bytes.substr(0, at);
}

// A pipe's spool grows a take at a time: a take keeps what has come and
// waits no longer than asked when nothing comes; the spool holds all that
// has come, whatever read the spool before; the end is known at the end.
TEST(HostFiles, AGrowingSpoolHoldsWhatThePipeHasGivenSoFar) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string spools = temporaryDirectory();
  GrowingSpool spool(ends[0], spools);
  ASSERT_TRUE(spool.isOpen()) << spool.failure();
  const auto feed = [&](const std::string& bytes) {
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  const std::chrono::milliseconds budget(50);
  feed("0 0\r\n1 1\r\n");
  spool.take(std::chrono::milliseconds(1000), budget);
  EXPECT_EQ(spoolHolds(spool), "0 0\r\n1 1\r\n");
  spool.take(std::chrono::milliseconds(10), budget);
  EXPECT_EQ(spool.kept(), 10u) << "nothing came";
  EXPECT_FALSE(spool.ended());
  // More than a block, in pieces, then the end.
  std::string more;
  for (int i = 2; more.size() < 200'000; ++i) more += std::to_string(i) + " 3\r\n";
  std::thread writer([&] {
    feed(more);
    ::close(ends[1]);
  });
  while (!spool.ended()) spool.take(std::chrono::milliseconds(1000), budget);
  writer.join();
  EXPECT_TRUE(spoolHolds(spool) == "0 0\r\n1 1\r\n" + more);
  EXPECT_EQ(spool.failure(), "");
  ::close(ends[0]);
}

TEST(HostFiles, HandOutTheLowestFreeHandle) {
  const std::string root = temporaryDirectory();
  writeFile(root + "/a.dat", "a");
  HostDosFiles files;
  DosHandle first = 0, second = 0, third = 0;
  ASSERT_TRUE(files.open(root + "/a.dat", first).ok());
  ASSERT_TRUE(files.open(root + "/a.dat", second).ok());
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  ASSERT_TRUE(files.close(first).ok());
  ASSERT_TRUE(files.open(root + "/a.dat", third).ok());
  EXPECT_EQ(third, 5);
  std::uint16_t info = 0;
  EXPECT_EQ(files.deviceInfo(99, info).extendedError, dos_error::invalidHandle);
}

}  // namespace
}  // namespace pairplot
