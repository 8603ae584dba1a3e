// The copy of the console's lines on standard error, line for line.
#include "host/console_echo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/console.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot {
namespace {

// Reads back from the first byte, since writing left the position at the end; the flush and seek
// are also what C requires between writing and reading one stream.
std::string echoed(std::FILE* stream) {
  std::fflush(stream);
  EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
  std::string text;
  // An int keeps EOF distinct from a byte of 0xFF.
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    text += static_cast<char>(c);
  }
  return text;
}

TEST(ConsoleEcho, LinesEmptyLinesScrollingAndAnOpenLastLine) {
  DisplayStart start;
  start.cursor = {21, 0};  // row 22: the window fills after three lines
  testing::TestPc t("", start);
  std::FILE* stream = std::tmpfile();
  ConsoleEcho echo(stream);
  t.pc.video.addObserver(echo);
  Console console(t.pc.video);
  console.openConsole();
  console.printLine("one");
  console.printLine("");
  console.printLine("three");
  console.printLine("");
  // Byte 1 is a smiling face in the PC character set, expected below as the three UTF-8 bytes of
  // U+263A.
  console.printLine("five \x01");
  console.endLine();
  // No line end is printed here, yet the expected text closes this line after finish().
  console.printText("Error 5");
  echo.finish();
  EXPECT_EQ(echoed(stream), "one\n\nthree\n\nfive \xE2\x98\xBA\n\nError 5\n");
  std::fclose(stream);
}

TEST(ConsoleEcho, ModeSwitchStartsAfreshAtTheTop) {
  testing::TestPc t("");
  std::FILE* stream = std::tmpfile();
  ConsoleEcho echo(stream);
  t.pc.video.addObserver(echo);
  Console console(t.pc.video);
  console.openConsole();
  console.printLine("Error in data");
  t.pc.video.setMode(vgaGraphicsMode);
  t.pc.video.setMode(3);
  // The modes were set on the video directly, so the console is told separately.
  console.displayModeSwitched(3);
  console.printLine("Pairplotter version 1.0");
  echo.finish();
  EXPECT_EQ(echoed(stream), "Error in data\nPairplotter version 1.0\n");
  std::fclose(stream);
}

}  // namespace
}  // namespace pairplot
