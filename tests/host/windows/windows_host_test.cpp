// The Windows host's own rooms, run under wine: the DOS files through the
// Windows file API (letter case, folders, devices, a pipe kept in a file that
// deletes itself), positioned reads, output files, the keys of the console.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/files/host_files.hpp"
#include "host/picture/output_file.hpp"
#include "host/terminal/terminal_keys.hpp"
#include "host/windows/console_keys.hpp"
#include "host/windows/temporary_file_guard.hpp"
#include "host/windows/wide_text.hpp"
#include "platform/shared_reads.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::readWholeFile;
using testing::temporaryDirectory;
using testing::writeFile;

// Changes only the ASCII letters, where small and capital lie 32 apart ('r', 114, becomes 'R',
// 82); digits, separators and bytes above 127 pass through unchanged.
std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Everything a name gives through the DOS services, 128 bytes a read.
std::string readThrough(HostDosFiles& files, DosHandle handle) {
  std::string content;
  std::uint8_t buffer[128];
  for (;;) {
    // Each read is preceded by a seek to the count of bytes gathered so far, so a short read only
    // makes the next one start earlier and no byte is skipped or repeated.
    EXPECT_TRUE(files.seek(handle, content.size()).ok());
    std::size_t delivered = 0;
    EXPECT_TRUE(files.read(handle, buffer, delivered).ok());
    // A read that delivers no bytes is the end of the file and the only way out of the loop.
    if (delivered == 0) return content;
    content.append(reinterpret_cast<const char*>(buffer), delivered);
  }
}

TEST(WindowsFiles, OpenTheNameAsDosFormedItWhateverItsCase) {
  const std::string directory = temporaryDirectory();
  std::filesystem::create_directories(directory + "\\Data");
  std::string content;
  // Gives 168,890 bytes (88,890 digits and 20,000 four-byte line ends), so the file passes 64 KB
  // and takes over 1,300 reads of 128 bytes.
  for (int i = 0; i < 20000; ++i) content += std::to_string(i) + " 1\r\n";
  writeFile(directory + "\\Data\\Run1.dat", content);
  HostDosFiles files;
  // Both spellings are put in capitals before the open, so neither matches the mixed case on disk;
  // the second also uses forward slashes.
  for (const std::string& name : {directory + "\\Data\\Run1.dat", directory + "/data/run1.dat"}) {
    DosHandle handle = 0;
    ASSERT_TRUE(files.open(upperCased(name), handle).ok()) << name;
    EXPECT_EQ(readThrough(files, handle), content);
    std::uint16_t info = 0;
    ASSERT_TRUE(files.deviceInfo(handle, info).ok());
    EXPECT_EQ(info & device_info::isCharacterDevice, 0);
    EXPECT_TRUE(files.close(handle).ok());
  }
}

TEST(WindowsFiles, MapTheHostsFailuresOntoDosErrors) {
  const std::string directory = temporaryDirectory();
  // The third row names a folder that does exist, which must be refused as access denied and not
  // reported as not found. A folder that does not exist on the way to the file has an error of its
  // own, apart from that of the file.
  const struct {
    std::string name;
    std::uint16_t error;
  } rows[] = {
      {directory + "\\MISSING.DAT", dos_error::fileNotFound},
      {directory + "\\NO-SUCH-FOLDER\\A.DAT", dos_error::pathNotFound},
      {directory, dos_error::accessDenied},
      {"", dos_error::fileNotFound},
  };
  HostDosFiles files;
  for (const auto& row : rows) {
    DosHandle handle = 0;
    const DosStatus status = files.open(row.name, handle);
    EXPECT_TRUE(status.failed) << row.name;
    EXPECT_EQ(status.extendedError, row.error) << row.name;
  }
}

TEST(WindowsFiles, NulIsACharacterDeviceWithNothingToRead) {
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open("NUL", handle).ok());
  std::uint16_t info = 0;
  ASSERT_TRUE(files.deviceInfo(handle, info).ok());
  EXPECT_NE(info & device_info::isCharacterDevice, 0);
  // With this bit clear the device already counts as at its end.
  EXPECT_EQ(info & device_info::notAtEnd, 0);
  EXPECT_TRUE(files.close(handle).ok());
}

// A named pipe is read once, into a file that both opens read and that is
// gone once the files are closed.
TEST(WindowsFiles, APipeIsKeptInAFileThatDeletesItself) {
  const std::string spool = temporaryDirectory();
  const std::string pipeName =
      "\\\\.\\PIPE\\PAIRPLOT-TEST-" + std::to_string(::GetCurrentProcessId());
  const HANDLE server = ::CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::string content;
  for (int i = 0; i < 30000; ++i) content += std::to_string(i) + " 2\r\n";
  std::thread writer([&] {
    ::ConnectNamedPipe(server, nullptr);
    DWORD written = 0;
    ::WriteFile(server, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(server);
  });
  // A failed assertion leaves the writer waiting for a reader, or writing to
  // one that is gone: one connection of its own, closed at once, ends
  // either wait, so that the test fails as a test and is not aborted.
  struct WriterEnd {
    std::thread& writer;
    const std::string& pipeName;
    ~WriterEnd() {
      const HANDLE client =
          ::CreateFileA(pipeName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
      writer.join();
    }
  } writerEnd{writer, pipeName};
  {
    HostDosFiles files(spool);
    for (int pass = 0; pass < 2; ++pass) {
      DosHandle handle = 0;
      ASSERT_TRUE(files.open(pipeName, handle).ok())
          << files.lastOpen().hostError << " " << files.lastOpen().spoolFailure;
      EXPECT_EQ(readThrough(files, handle), content) << "pass " << pass;
      SharedReads* shared = files.sharedReads(handle);
      ASSERT_NE(shared, nullptr);
      std::uint64_t size = 0;
      EXPECT_TRUE(shared->size(size).ok());
      EXPECT_EQ(size, content.size());
      EXPECT_TRUE(files.close(handle).ok());
    }
    EXPECT_TRUE(files.lastOpen().stream);
    EXPECT_FALSE(std::filesystem::is_empty(spool));
  }
  EXPECT_TRUE(std::filesystem::is_empty(spool));
}

TEST(WindowsFiles, SharedReadsReadAtAnyOffset) {
  const std::string path = temporaryDirectory() + "\\F.DAT";
  std::string content;
  // The letters repeat every 26 bytes, which does not divide 65536, so an offset cut to 16 bits
  // shows: offset 65536 must give 'q' (65536 % 26 is 16), not the 'a' of offset 0.
  for (int i = 0; i < 100000; ++i) content += static_cast<char>('a' + i % 26);
  writeFile(path, content);
  HostDosFiles files;
  DosHandle handle = 0;
  ASSERT_TRUE(files.open(path, handle).ok());
  SharedReads* shared = files.sharedReads(handle);
  ASSERT_NE(shared, nullptr);
  // The read at 65535 crosses the 64 KB line, the one at 99990 gets only the last 10 of its 20
  // bytes, and those at the end and beyond it must succeed with no bytes.
  for (const std::uint64_t offset : {0u, 1u, 65535u, 65536u, 99990u, 100000u, 200000u}) {
    std::uint8_t buffer[20] = {};
    std::size_t delivered = 0;
    ASSERT_TRUE(shared->readAt(offset, buffer, delivered).ok());
    // substr shortens a read at the end by itself but throws for an offset past the size, hence
    // the test first.
    const std::string expected = offset < content.size() ? content.substr(offset, 20) : "";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), delivered), expected) << offset;
  }
  EXPECT_TRUE(files.close(handle).ok());
}

TEST(WindowsOutputFiles, ReplaceAFileWholeAndWriteADeviceInPlace) {
  const std::string directory = temporaryDirectory();
  const std::string path = directory + "\\out.png";
  // Longer than the new content, so a write over the old bytes without shortening the file would
  // leave a tail behind.
  writeFile(path, "old and longer");
  const std::string bytes = "new";
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  // An empty string is success; a failure gives a text that is not empty.
  EXPECT_EQ(writeOutputFile(path, data), "");
  EXPECT_EQ(readWholeFile(path), "new");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
  EXPECT_EQ(writeOutputFile("NUL", data), "");
  EXPECT_NE(writeOutputFile(directory + "\\no-such-folder\\out.png", data), "");
}

// Another process holding the path open (a second writer looking at it, a
// viewer) keeps it from being replaced for a moment: the write waits for it
// and lands whole, with nothing left beside it.
TEST(WindowsOutputFiles, AReplaceWaitsForAnotherHoldOnThePath) {
  const std::string directory = temporaryDirectory();
  const std::string path = directory + "\\out.png";
  writeFile(path, "old");
  const HANDLE held = ::CreateFileW(wideText(path, CP_ACP).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(held);
  });
  const std::string bytes = "new";
  const std::string failure =
      writeOutputFile(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  release.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(readWholeFile(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

// The guard's removal, as an interrupt makes it: the temporary file, still
// open for writing, is gone once its handle closes; a file disarmed is
// left alone.
TEST(WindowsOutputFiles, AnInterruptRemovesTheGuardedTemporaryFile) {
  const std::string directory = temporaryDirectory();
  const std::wstring temporary = wideText(directory + "\\out.png.1-0.tmp", CP_ACP);
  {
    TemporaryFileGuard guard;
    guard.arm(temporary);
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    removeGuardedTemporaryFile();
    ::CloseHandle(file);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 0);
  writeFile(directory + "\\kept.tmp", "kept");
  {
    TemporaryFileGuard guard;
    guard.arm(wideText(directory + "\\kept.tmp", CP_ACP));
    guard.disarm();
    removeGuardedTemporaryFile();
  }
  EXPECT_EQ(readWholeFile(directory + "\\kept.tmp"), "kept");
}

}  // namespace
}  // namespace pairplot

// host/windows/process_defaults.cpp, linked into every program.
extern "C" const PIMAGE_TLS_CALLBACK pairplotThreadPrecision;

namespace pairplot {
namespace {

// Reads the calling thread's own control word. The volatile keeps the compiler from reusing an
// earlier reading, which matters because the word is changed between calls.
unsigned short x87ControlWord() {
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

// Windows starts new threads rounding to double precision; the callback
// that gives them the full precision must be in the program's TLS
// directory, which Windows calls for every new thread, and must set it.
INPUT_RECORD keyPress(WORD virtualKey, wchar_t character, DWORD state = 0, WORD repeat = 1,
                      bool down = true) {
  // Fields not set below, such as the scan code, stay zero.
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

// The PC codes the terminal's decoder makes of what the console's records
// are handed on as, an unfinished sequence counted as it stands.
std::vector<std::uint8_t> codesOf(const std::vector<INPUT_RECORD>& records, bool terminalInput) {
  std::wstring typed;
  // The records are joined before decoding, so a sequence spread over several records, one
  // character in each, reaches the decoder whole.
  for (const INPUT_RECORD& record : records) typed += typedCharacters(record, terminalInput);
  KeyDecoder decoder;
  std::vector<std::uint8_t> codes;
  decoder.feed(narrowText(typed, CP_UTF8), codes);
  // An Escape at the end of the input could still begin a sequence; the flush settles it as the
  // key itself, code 27.
  decoder.flush(codes);
  return codes;
}

TEST(ConsoleKeys, RecordsGiveTheCodesATerminalsBytesGive) {
  using Codes = std::vector<std::uint8_t>;
  struct Case {
    const char* what;
    std::vector<INPUT_RECORD> records;
    Codes codes;
  };
  const INPUT_RECORD resize{.EventType = WINDOW_BUFFER_SIZE_EVENT, .Event = {}};
  // Here the key state decides: Alt alone turns a letter into 0, but Ctrl and Alt together keep
  // the character, since AltGr is reported that way. A repeat count of 3 gives the character three
  // times, and a key let go gives nothing.
  const std::vector<Case> cases{
      {"a letter", {keyPress('A', L'a')}, Codes{'a'}},
      {"Enter, Backspace, Tab",
       {keyPress(VK_RETURN, L'\r'), keyPress(VK_BACK, L'\b'), keyPress(VK_TAB, L'\t')},
       Codes{13, 8, 9}},
      {"e acute, in code page 437", {keyPress('E', L'\u00e9')}, Codes{130}},
      {"Escape with its character", {keyPress(VK_ESCAPE, L'\x1b')}, Codes{27}},
      {"Escape without one (wine)", {keyPress(VK_ESCAPE, 0)}, Codes{27}},
      {"an arrow", {keyPress(VK_UP, 0)}, Codes{0}},
      {"a function key, then a letter", {keyPress(VK_F5, 0), keyPress('B', L'b')}, Codes{0, 'b'}},
      {"Alt with a letter", {keyPress('X', L'x', LEFT_ALT_PRESSED)}, Codes{0}},
      {"AltGr (Ctrl and Alt) typing a character",
       {keyPress('Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED)},
       Codes{'@'}},
      {"a key held down", {keyPress('Z', L'z', 0, 3)}, Codes{'z', 'z', 'z'}},
      {"Shift alone, a key let go, a resize",
       {keyPress(VK_SHIFT, 0), keyPress('A', L'a', 0, 1, false), resize},
       Codes{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codesOf(c.records, false), c.codes) << c.what;
  }
}

TEST(ConsoleKeys, InTheTerminalInputModeTheCharactersAreTheTerminalsOwn) {
  // The console sends Alt with a key as Escape and the key, and an arrow as
  // its escape sequence, a character a record: nothing is added.
  const std::vector<INPUT_RECORD> altX{keyPress(VK_ESCAPE, L'\x1b'), keyPress('X', L'x')};
  // Two records make one code, the same 0 that the single Alt record gives in the other mode.
  EXPECT_EQ(codesOf(altX, true), std::vector<std::uint8_t>{0});
  std::vector<INPUT_RECORD> arrow;
  for (const wchar_t c : std::wstring_view(L"\x1b[A")) arrow.push_back(keyPress(0, c));
  EXPECT_EQ(codesOf(arrow, true), std::vector<std::uint8_t>{0});
  // The Alt state is ignored in this mode; an Escape added for it would double the one the console
  // already sends.
  EXPECT_EQ(typedCharacters(keyPress('X', L'x', LEFT_ALT_PRESSED), true), L"x");
}

TEST(ThreadPrecision, EveryNewThreadGetsTheFullPrecisionFromTheTlsDirectory) {
  const auto* base = reinterpret_cast<const std::uint8_t*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // The header offsets are relative to the start of the loaded program, so each is added to base.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  ASSERT_NE(entry.VirtualAddress, 0u);
  const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY64*>(base + entry.VirtualAddress);
  bool listed = false;
  // Unlike the directory's own address, this one is absolute and takes no base; the list ends with
  // a null entry.
  for (auto* callback = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
       *callback != nullptr; ++callback) {
    listed = listed || *callback == pairplotThreadPrecision;
  }
  EXPECT_TRUE(listed);

  const unsigned short before = x87ControlWord();
  // Differs from 0x037F only in the precision field, bits 8 and 9: 2 is double precision, 3 the
  // full 64-bit significand.
  const unsigned short doublePrecision = 0x027F;
  __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
  // Called by hand on a thread set to double precision, which shows that the callback itself sets
  // the word; the new thread below shows that Windows calls it.
  pairplotThreadPrecision(nullptr, DLL_THREAD_ATTACH, nullptr);
  EXPECT_EQ(x87ControlWord(), 0x037F);
  // Puts the test thread's own word back, so that later tests do not run with a changed one.
  __asm__ volatile("fldcw %0" : : "m"(before));
  // Zero is neither control word, so a thread that never stored its reading would fail the check.
  unsigned short inThread = 0;
  std::thread([&inThread] { inThread = x87ControlWord(); }).join();
  EXPECT_EQ(inThread, 0x037F);
}

}  // namespace
}  // namespace pairplot
