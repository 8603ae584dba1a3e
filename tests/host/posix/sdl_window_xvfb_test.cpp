// The real window through SDL on a private X server: the picture pixel for
// pixel at the scale that fits, keys typed into it, the close button, a
// resize.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <tuple>

#include "host/picture/fitted_picture.hpp"
#include "host/window/desktop_window.hpp"
#include "host/window/window_keys.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/xvfb.hpp"

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::RgbImage;
using testing::Xvfb;

class NoKeys : public KeySource {
 public:
  void pollKeys(Keyboard&) override {}
  void waitForKeys(Keyboard&) override {}
};

// A picture with every colour and single pixels at the corners, where a
// scaling or an offset error shows.
Vga testPicture() {
  Vga vga;
  for (int colour = 0; colour < 16; ++colour) {
    for (int y = 100; y < 140; ++y)
      vga.fillRun(y, 40 * colour, 40 * colour + 39, static_cast<unsigned>(colour));
  }
  for (int i = 0; i < 480; ++i) vga.setPixel(i, i, 15);
  vga.setPixel(0, 0, 12);
  vga.setPixel(639, 0, 10);
  vga.setPixel(0, 479, 9);
  vga.setPixel(639, 479, 14);
  return vga;
}

std::vector<std::uint8_t> indicesOf(const Vga& vga) {
  std::vector<std::uint8_t> indices(Vga::width * Vga::height);
  vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
  return indices;
}

class SdlWindowOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("a window, which needs this machine's SDL2 and X server,");
    if (server_.display().empty())
      GTEST_SKIP() << "no X server for the test: " << server_.failure();
    ::setenv("DISPLAY", server_.display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    std::string whyNot;
    view_ = makeDesktopWindow(Environment::fromProcess(), whyNot);
    ASSERT_NE(view_, nullptr) << whyNot;
    ASSERT_TRUE(view_->open());
    const auto window = server_.waitForWindow(windowTitle, 10s);
    ASSERT_TRUE(window.has_value());
    window_ = *window;
  }

  // Pumps the window's events until the screenshot equals the expected
  // picture or the time is up; the last screenshot is returned.
  RgbImage settledScreenshot(const RgbImage& expected) {
    RgbImage shot;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    do {
      view_->pumpEvents(keyboard_, 50);
      shot = server_.screenshot(window_);
    } while (shot != expected && std::chrono::steady_clock::now() < deadline);
    return shot;
  }

  std::vector<std::uint8_t> takeKeys(std::size_t atLeast) {
    std::vector<std::uint8_t> codes;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (codes.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
      view_->pumpEvents(keyboard_, 100);
      while (keyboard_.keyWaiting()) codes.push_back(keyboard_.takeKey());
    }
    return codes;
  }

  Xvfb server_;
  std::unique_ptr<GraphicsView> view_;
  unsigned long window_ = 0;
  NoKeys noKeys_;
  Keyboard keyboard_{noKeys_};
};

TEST_F(SdlWindowOnXvfb, PictureAtTheLargestWholeScaleEveryPixel) {
  // 1280 x 1024 holds the picture twice over, not three times.
  EXPECT_EQ(server_.windowSize(window_), (std::pair{1280, 960}));
  const Vga vga = testPicture();
  view_->draw(vga);
  const RgbImage expected = testing::scaledPalettePicture(indicesOf(vga), 640, 480, 2);
  const RgbImage shot = settledScreenshot(expected);
  EXPECT_EQ(testing::differingPixels(shot, expected), 0u)
      << "screenshot " << shot.width << "x" << shot.height;
}

TEST_F(SdlWindowOnXvfb, ResizedWindowIsRedrawnWholeScaledAndCentred) {
  const Vga vga = testPicture();
  view_->draw(vga);
  ASSERT_EQ(server_.run({"xdotool", "windowsize", std::to_string(window_), "700", "500"}).status,
            0);
  // Scale 1, centred: 30 columns of black left and right, 10 rows above and below.
  RgbImage expected{700, 500, std::vector<std::uint8_t>(700 * 500 * 3, 0)};
  const RgbImage picture = testing::scaledPalettePicture(indicesOf(vga), 640, 480, 1);
  for (int y = 0; y < 480; ++y) {
    std::copy_n(picture.pixels.begin() + y * 640 * 3, 640 * 3,
                expected.pixels.begin() + ((y + 10) * 700 + 30) * 3);
  }
  const RgbImage shot = settledScreenshot(expected);
  EXPECT_EQ(testing::differingPixels(shot, expected), 0u)
      << "screenshot " << shot.width << "x" << shot.height;
}

// A window too small for the picture 1:1 shows all of it, reduced to the
// largest 4:3 size that fits, centred; no lit pixel is lost in the reduction.
TEST_F(SdlWindowOnXvfb, WindowSmallerThanThePictureShowsItWholeReduced) {
  const Vga vga = testPicture();
  view_->draw(vga);
  for (const auto& [width, height, left] : {std::tuple{400, 300, 0}, std::tuple{700, 300, 150}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ASSERT_EQ(server_
                  .run({"xdotool", "windowsize", std::to_string(window_), std::to_string(width),
                        std::to_string(height)})
                  .status,
              0);
    const IndexedPicture reduced = fittedPicture(vga, {400, 300});
    const RgbImage picture = testing::scaledPalettePicture(reduced.indices, 400, 300, 1);
    RgbImage expected{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 0)};
    for (int y = 0; y < 300; ++y) {
      std::copy_n(picture.pixels.begin() + y * 400 * 3, 400 * 3,
                  expected.pixels.begin() + (y * width + left) * 3);
    }
    const RgbImage shot = settledScreenshot(expected);
    EXPECT_EQ(testing::differingPixels(shot, expected), 0u)
        << "screenshot " << shot.width << "x" << shot.height;
  }
}

TEST_F(SdlWindowOnXvfb, KeysTypedIntoTheWindow) {
  // Shift on its own is no key; each of the others is one, in order.
  // (Ctrl+C is the interrupt: WindowRunOnXvfb types it.)
  ASSERT_TRUE(server_.typeKeys(window_, {"a", "shift+a", "Return", "Escape", "BackSpace", "Tab",
                                         "ctrl+z", "F1", "Left", "Shift_L", "5", "x"}));
  const std::vector<std::uint8_t> expected{97, 65, 13, 27, 8, 9, 26, 0, 0, '5', 'x'};
  std::vector<std::uint8_t> codes = takeKeys(expected.size());
  // Nothing more arrives (a letter counted twice would show here).
  view_->pumpEvents(keyboard_, 300);
  while (keyboard_.keyWaiting()) codes.push_back(keyboard_.takeKey());
  EXPECT_EQ(codes, expected);
}

TEST_F(SdlWindowOnXvfb, ClosingTheWindowIsAKeyAndTheWindowGoes) {
  ASSERT_EQ(server_.run({PAIRPLOT_CLOSE_REQUEST, std::to_string(window_)}).status, 0);
  EXPECT_EQ(takeKeys(1), std::vector<std::uint8_t>{windowClosedKey});
  EXPECT_FALSE(server_.windowExists(window_));
  // From then on a key is always waiting: a second wait ends at once.
  view_->pumpEvents(keyboard_, 10000);
  EXPECT_TRUE(keyboard_.keyWaiting());
  view_->close();
}

TEST_F(SdlWindowOnXvfb, LeavingTheGraphicsModeClosesTheWindow) {
  view_->close();
  EXPECT_FALSE(server_.windowExists(window_));
  // A closed view has no input: the wait returns at once without keys.
  view_->pumpEvents(keyboard_, 10000);
  EXPECT_FALSE(keyboard_.keyWaiting());
  // Entering the graphics mode again opens a new window.
  ASSERT_TRUE(view_->open());
  EXPECT_TRUE(server_.waitForWindow(windowTitle, 10s).has_value());
}

}  // namespace
}  // namespace pairplot
