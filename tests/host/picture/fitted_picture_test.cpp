// The picture as large as a space allows: the size chosen, whole blocks
// when enlarged, and a reduction under which no lit pixel is lost.
#include "host/picture/fitted_picture.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

std::uint8_t at(const IndexedPicture& picture, int x, int y) {
  return picture.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x)];
}

int litCount(const IndexedPicture& picture) {
  int lit = 0;
  for (const std::uint8_t index : picture.indices) lit += index != 0;
  return lit;
}

TEST(FittedPicture, LargestWholeFactorElseLargestFourByThree) {
  struct Case {
    int width, height;
    PictureSize size;
  };
  const Case cases[] = {
      {720, 572, {640, 480}},    // xterm 120 x 45 cells of 6 x 13, the last row kept free
      {1280, 960, {1280, 960}},  // twice, exactly
      {1920, 1000, {1280, 960}},
      {1279, 2000, {640, 480}},
      {480, 442, {480, 360}},  // xterm 80 x 35 cells of 6 x 13
      {720, 456, {608, 456}},  // xterm 80 x 24 cells of 9 x 19
      {639, 480, {636, 477}},
      {700, 300, {400, 300}},
      {160, 100, {132, 99}},  // braille dots of 80 x 25 cells
      {0, 0, {4, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittedSize(c.width, c.height), c.size) << c.width << " x " << c.height;
  }
}

TEST(FittedPicture, EnlargedPixelIsASquareBlockOfItsColour) {
  Vga vga;
  vga.setPixel(0, 0, 12);
  vga.setPixel(1, 0, 3);
  vga.setPixel(639, 479, 14);
  const IndexedPicture picture = fittedPicture(vga, {1920, 1440});
  ASSERT_EQ(picture.width, 1920);
  ASSERT_EQ(picture.height, 1440);
  for (int d = 0; d < 9; ++d) {
    EXPECT_EQ(at(picture, d % 3, d / 3), 12);
    EXPECT_EQ(at(picture, 3 + d % 3, d / 3), 3);
    EXPECT_EQ(at(picture, 1917 + d % 3, 1437 + d / 3), 14);
  }
  EXPECT_EQ(litCount(picture), 27);
}

// A phone's screen is filled across, whole factor or not; where the size
// is a whole factor, the filled size is the fitted one.
TEST(FittedPicture, FilledSizeIsTheLargestFourByThreeWholeFactorOrNot) {
  EXPECT_EQ(filledSize(1074, 1800), (PictureSize{1072, 804}));  // 390 x 844 at 3 a pixel
  EXPECT_EQ(filledSize(1280, 2000), (PictureSize{1280, 960}));
  EXPECT_EQ(filledSize(2000, 720), (PictureSize{960, 720}));
  EXPECT_EQ(filledSize(500, 2000), fittedSize(500, 2000));
}

// Enlarged by other than a whole factor, every pixel of the picture is
// shown, as a block one or two pixels across and down, in its own colour;
// nothing else is lit.
TEST(FittedPicture, EnlargedByAnyFactorShowsEveryPixel) {
  Vga vga;
  for (int x = 0; x < 640; x += 2) vga.setPixel(x, 100, 15);  // every other pixel of a row
  for (int y = 0; y < 480; y += 3) vga.setPixel(5, y, 12);
  for (const PictureSize size : {PictureSize{1072, 804}, PictureSize{644, 483}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const IndexedPicture picture = fittedPicture(vga, size);
    ASSERT_EQ(picture.width, size.width);
    // The first shown row and column of a picture's pixel: the first whose
    // source it is.
    const auto first = [](int source, int shown, int length) {
      return (source * shown + length - 1) / length;
    };
    int shownInRow = 0;
    for (int x = 0; x < size.width; ++x) {
      const int source = x * 640 / size.width;
      const std::uint8_t shown = at(picture, x, first(100, size.height, 480));
      EXPECT_EQ(shown, source % 2 == 0 ? 15 : 0) << x;
      shownInRow += shown == 15;
    }
    EXPECT_GE(shownInRow, 320);
    EXPECT_LE(shownInRow, 640);
    for (int y = 0; y < 480; y += 3) {
      EXPECT_EQ(at(picture, first(5, size.width, 640), first(y, size.height, 480)), 12) << y;
    }
  }
}

// Every lit pixel stands under a shown pixel lit at least as high, and a
// shown pixel with nothing lit under it stays dark.
TEST(FittedPicture, ReducedPixelIsLitByAnyPixelUnderItInTheHighestColour) {
  for (const PictureSize size : {PictureSize{636, 477}, PictureSize{480, 360},
                                 PictureSize{400, 300}, PictureSize{132, 99}, PictureSize{4, 3}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Vga vga;
    vga.setPixel(0, 0, 9);
    vga.setPixel(639, 479, 14);
    vga.setPixel(321, 17, 2);
    vga.setPixel(322, 17, 15);
    const IndexedPicture picture = fittedPicture(vga, size);
    ASSERT_EQ(picture.width, size.width);
    ASSERT_EQ(picture.height, size.height);
    EXPECT_EQ(at(picture, 0, 0), 9);
    EXPECT_EQ(at(picture, size.width - 1, size.height - 1), 14);
    EXPECT_EQ(at(picture, 322 * size.width / 640, 17 * size.height / 480), 15);
    EXPECT_LE(litCount(picture), 4);
    EXPECT_GE(litCount(picture), 3);
  }
}

TEST(FittedPicture, OnePixelLinesSurviveAnyReduction) {
  Vga vga;
  for (int y = 0; y < 480; ++y) vga.setPixel(333, y, 7);
  vga.fillRun(241, 0, 639, 15);
  for (const PictureSize size : {PictureSize{636, 477}, PictureSize{480, 360},
                                 PictureSize{400, 300}, PictureSize{132, 99}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const IndexedPicture picture = fittedPicture(vga, size);
    const int row = 241 * size.height / 480;
    const int column = 333 * size.width / 640;
    for (int x = 0; x < size.width; ++x) ASSERT_EQ(at(picture, x, row), 15) << x;
    for (int y = 0; y < size.height; ++y) {
      if (y != row) {
        ASSERT_EQ(at(picture, column, y), 7) << y;
      }
    }
  }
}

}  // namespace
}  // namespace pairplot
