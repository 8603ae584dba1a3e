// The picture on a terminal: the size of its cells, braille symbols, and the
// encodings sent to the terminal.
#include "host/terminal/terminal_picture.hpp"

#include <gtest/gtest.h>

#include "host/picture/png_writer.hpp"
#include "host/terminal/sixel_encoder.hpp"
#include "host/terminal/terminal_views.hpp"
#include "tests/support/png_decoder.hpp"

namespace pairplot {
namespace {

TEST(TerminalPicture, CellSizeFromDriverThenAnswerThenAssumed) {
  const PixelSize answered{6, 13};
  // The driver's pixels divided by its cells win over the answer: 800 / 80 = 10 and 500 / 25 = 20.
  const PixelSize fromDriver = cellPixelsOf({80, 25, 800, 500}, answered);
  EXPECT_EQ(fromDriver.width, 10);
  EXPECT_EQ(fromDriver.height, 20);
  const PixelSize fromAnswer = cellPixelsOf({80, 25, 0, 0}, answered);
  EXPECT_EQ(fromAnswer.width, 6);
  EXPECT_EQ(fromAnswer.height, 13);
  // One pixel per cell is no believable size, so these driver numbers are passed over like zeros;
  // with no answer either, 8 x 16 is used.
  const PixelSize assumed = cellPixelsOf({80, 25, 80, 25}, std::nullopt);
  EXPECT_EQ(assumed.width, 8);
  EXPECT_EQ(assumed.height, 16);
}

TEST(TerminalPicture, Base64) {
  const auto encode = [](std::string_view text) {
    return base64Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(encode(""), "");
  EXPECT_EQ(encode("f"), "Zg==");
  EXPECT_EQ(encode("fo"), "Zm8=");
  EXPECT_EQ(encode("foo"), "Zm9v");
  EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
  // Bytes above 0x7f must not be sign-extended: ff fe splits into the six-bit values 63, 63 and
  // 56, which are '/', '/' and '4', then one '=' as padding.
  EXPECT_EQ(encode("\xff\xfe"), "//4=");
}

TEST(BrailleRendering, DotsOnAnEightyByTwentyFiveScreen) {
  // 160 x 100 dots: the picture fits as 132 x 99 dots in 66 x 25 cells.
  Vga vga;
  vga.setPixel(0, 0, 15);      // dot (0, 0): the first dot of cell (0, 0)
  vga.setPixel(9, 17, 15);     // dot (1, 3): the last dot of cell (0, 0)
  vga.setPixel(639, 479, 15);  // dot (131, 98): the second-last row of cell (65, 24)
  const std::vector<std::string> rows = symbolRows(vga, 80, 25, TextDrawing::braille);
  ASSERT_EQ(rows.size(), 25u);
  // Dot (0, 0) sets bit 0x01 and dot (1, 3) bit 0x80, giving U+2800 + 0x81. The symbol takes three
  // bytes in UTF-8, hence the substr of 3.
  EXPECT_EQ(rows[0].substr(0, 3), "\u2881");
  // Cells without dots are plain spaces, and a row stops at the picture's 66 cells instead of
  // filling all 80.
  EXPECT_EQ(rows[0].substr(3), std::string(65, ' '));
  EXPECT_EQ(rows[24], std::string(65, ' ') + "\u2820");
  EXPECT_EQ(rows[12], std::string(66, ' '));
}

TEST(KittyCommands, PayloadInChunksOfAtMost4096) {
  const std::string payload(10000, 'A');
  const std::vector<std::string> commands = kittyCommands(payload, 7);
  // 10000 bytes split into 4096, 4096 and 1808. Only the first command carries the full controls;
  // m=1 announces more chunks and m=0 marks the last.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].rfind("\x1b_Ga=T,f=100,i=7,p=1,C=1,q=2,m=1;", 0), 0u);
  EXPECT_EQ(commands[1].rfind("\x1b_Gm=1;", 0), 0u);
  EXPECT_EQ(commands[2].rfind("\x1b_Gm=0;", 0), 0u);
  std::string joined;
  for (const std::string& command : commands) {
    ASSERT_EQ(command.substr(command.size() - 2), "\x1b\\");
    // The controls are separated by commas, so the first ';' is where the payload starts; the
    // two-byte terminator checked above is cut off the end.
    const std::string chunk =
        command.substr(command.find(';') + 1, command.size() - 2 - command.find(';') - 1);
    EXPECT_LE(chunk.size(), 4096u);
    joined += chunk;
  }
  EXPECT_EQ(joined, payload);
}

// A picture placed by cells: the upload names the cells it fills, and the
// cells each carry the image's colour and their row and column as marks
// (row 0 is U+0305, row 1 U+030D, row 2 U+030E, ...).
TEST(KittyCommands, PictureByCellsNamesItsCellsAndEachCellItsPlace) {
  const std::vector<std::string> commands = kittyCellCommands("AAAA", 80, 3, 2);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], "\x1b_Ga=T,f=100,i=80,U=1,c=3,r=2,q=2,m=0;AAAA\x1b\\");
  const std::string cell = "\xf4\x8e\xbb\xae";
  EXPECT_EQ(kittyPlaceholderCells(80, 3, 2),
            "\x1b[1;1H\x1b[38;5;80m" + cell + "\u0305\u0305" + cell + "\u0305\u030d" + cell +
                "\u0305\u030e\x1b[39m"
                "\x1b[2;1H\x1b[38;5;80m" +
                cell + "\u030d\u0305" + cell + "\u030d\u030d" + cell + "\u030d\u030e\x1b[39m");
  // The last of the 297 marks, beyond the Basic Multilingual Plane.
  ASSERT_EQ(kittyPlaceholderLimit(), 297);
  const std::string tall = kittyPlaceholderCells(7, 1, 297);
  EXPECT_EQ(tall.substr(tall.size() - 15), cell + "\U0001d244\u0305\x1b[39m");
}

TEST(IndexedPng, ReducedPictureRoundTrips) {
  IndexedPicture picture;
  picture.width = 5;
  picture.height = 3;
  picture.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};
  int width = 0, height = 0;
  const std::vector<std::uint8_t> decoded =
      testing::decodePngIndices(encodeIndexedPng(picture.indices, 5, 3).bytes, width, height);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(decoded, picture.indices);
}

TEST(SixelEncoding, IsOneDeviceControlStringWithThePalette) {
  IndexedPicture picture;
  picture.width = 4;
  picture.height = 6;
  picture.indices.assign(24, 0);
  picture.indices[0] = 15;
  const std::string sixel = sixelImage(picture);
  ASSERT_FALSE(sixel.empty());
  EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  // Colour 15 as 100% red, green and blue.
  EXPECT_NE(sixel.find(";2;100;100;100"), std::string::npos) << sixel;
}

}  // namespace
}  // namespace pairplot
