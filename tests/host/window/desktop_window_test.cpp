// The desktop window as every host has it, over a table of native calls that
// a test fills: the scale, where the picture goes and with which pixels,
// when they are handed over again, the keys kept until the keyboard takes
// them, and a close request as the key that stays waiting.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "host/window/desktop_window.hpp"
#include "host/window/window_driver.hpp"
#include "host/window/window_keys.hpp"

namespace pairplot {
namespace {

using Calls = std::vector<std::string>;

// Records what the window asks of its room; each wait for events gives the
// next scripted input.
struct Room {
  Calls calls;
  std::vector<ShownPicture> uploads;
  std::vector<ShownPicture> presents;
  std::vector<int> waits;
  std::deque<WindowInput> script;
  PictureSize client{640, 480};
  bool showSucceeds = true;
};

WindowDriver fakeDriver(Room& room, bool withUpload = true) {
  WindowDriver driver{
      .show =
          [&room] {
            room.calls.push_back("show");
            return room.showSucceeds;
          },
      .hide = [&room] { room.calls.push_back("hide"); },
      .raise = [&room] { room.calls.push_back("raise"); },
      .clientSize = [&room] { return room.client; },
      .present =
          [&room](const ShownPicture& shown) {
            room.calls.push_back("present");
            room.presents.push_back(shown);
          },
      .takeEvents =
          [&room](int timeoutMs, WindowInput& input) {
            room.waits.push_back(timeoutMs);
            if (room.script.empty()) return;
            input = room.script.front();
            room.script.pop_front();
          },
  };
  if (withUpload) {
    driver.upload = [&room](const ShownPicture& shown) {
      room.calls.push_back("upload");
      room.uploads.push_back(shown);
    };
  }
  return driver;
}

class NoKeys : public KeySource {
 public:
  void pollKeys(Keyboard&) override {}
  void waitForKeys(Keyboard&) override {}
};

struct Rig {
  explicit Rig(bool withUpload = true) : window(windowOnDriver(fakeDriver(room, withUpload))) {}

  // The keys one wait in the window delivers.
  std::vector<std::uint8_t> pump(int timeoutMs = 0) {
    window->pumpEvents(keyboard, timeoutMs);
    std::vector<std::uint8_t> codes;
    while (keyboard.keyWaiting()) codes.push_back(keyboard.takeKey());
    return codes;
  }

  Room room;
  std::unique_ptr<GraphicsView> window;
  NoKeys noKeys;
  Keyboard keyboard{noKeys};
};

WindowInput typed(std::vector<std::uint8_t> keys) { return WindowInput{.keys = std::move(keys)}; }

// Every colour, and single pixels at the corners, where an offset shows.
Vga testPicture() {
  Vga vga;
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    vga.setPixel(static_cast<int>(random() % 640), static_cast<int>(random() % 480), random() % 16);
  }
  for (unsigned colour = 0; colour < 16; ++colour)
    vga.setPixel(static_cast<int>(colour), 0, colour);
  vga.setPixel(639, 479, 15);
  return vga;
}

std::vector<std::uint8_t> indicesOf(const Vga& vga) {
  std::vector<std::uint8_t> indices(Vga::width * Vga::height);
  vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
  return indices;
}

TEST(DesktopWindow, LargestWholeScaleThatFits) {
  struct Row {
    int width, height, scale;
  };
  const Row rows[] = {
      {640, 480, 1},
      {1279, 1024, 1},
      {1280, 959, 1},
      {1280, 960, 2},
      {1280, 1024, 2},
      {1920, 1040, 2},
      {1920, 1440, 3},
      {3840, 2160, 4},
      {2560, 1400, 2},
      {7680, 4320, 9},
      {800, 400, 1},  // smaller than the picture: shown at 1, the
                      // window may overhang
      {0, 0, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(windowScaleFor(row.width, row.height), row.scale) << row.width << "x" << row.height;
  }
}

TEST(DesktopWindow, PictureAsLargeAsFitsCentredEnlargedByTheHost) {
  const Vga vga = testPicture();
  struct Row {
    PictureSize client;
    PictureSize size;
    int left, top;
  };
  const Row rows[] = {
      {{640, 480}, {640, 480}, 0, 0},       {{1280, 960}, {1280, 960}, 0, 0},
      {{1920, 1080}, {1280, 960}, 320, 60}, {{700, 500}, {640, 480}, 30, 10},
      {{1300, 2000}, {1280, 960}, 10, 520},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.client.width) + " x " + std::to_string(row.client.height));
    const ShownPicture shown = shownPicture(vga, row.client);
    EXPECT_EQ(shown.client, row.client);
    EXPECT_EQ(shown.size, row.size);
    EXPECT_EQ(shown.left, row.left);
    EXPECT_EQ(shown.top, row.top);
    // The pixels themselves: the host repeats each by the whole factor.
    EXPECT_EQ(shown.source, (PictureSize{640, 480}));
    EXPECT_EQ(shown.indices, indicesOf(vga));
  }
}

TEST(DesktopWindow, PictureReducedWhereOneToOneDoesNotFit) {
  const Vga vga = testPicture();
  for (const auto& [client, left, top] :
       {std::tuple{PictureSize{400, 300}, 0, 0}, std::tuple{PictureSize{700, 300}, 150, 0},
        std::tuple{PictureSize{400, 479}, 0, 89}}) {
    SCOPED_TRACE(std::to_string(client.width) + " x " + std::to_string(client.height));
    const ShownPicture shown = shownPicture(vga, client);
    EXPECT_EQ(shown.size, (PictureSize{400, 300}));
    EXPECT_EQ(shown.source, shown.size);
    EXPECT_EQ(shown.left, left);
    EXPECT_EQ(shown.top, top);
    EXPECT_EQ(shown.indices, fittedPicture(vga, {400, 300}).indices);
  }
}

TEST(DesktopWindow, PixelsInTheStandardPaletteAsArgb) {
  std::vector<std::uint8_t> indices(16);
  for (std::uint8_t i = 0; i < 16; ++i) indices[i] = i;
  std::vector<std::uint32_t> argb(16);
  argbPixels(indices, argb);
  for (std::size_t i = 0; i < 16; ++i) {
    const PaletteColour c = standardPalette[i];
    const std::uint32_t expected =
        0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    EXPECT_EQ(argb[i], expected) << i;
  }
  EXPECT_EQ(argb[7], 0xFFAAAAAAu);
  EXPECT_EQ(argb[15], 0xFFFFFFFFu);
}

TEST(DesktopWindow, OpenShowsABlankPictureThenRaisesTheWindow) {
  Rig rig;
  rig.room.client = {1280, 960};
  ASSERT_TRUE(rig.window->open());
  EXPECT_EQ(rig.room.calls, (Calls{"show", "upload", "present", "raise"}));
  ASSERT_EQ(rig.room.uploads.size(), 1u);
  EXPECT_EQ(rig.room.uploads[0].size, (PictureSize{1280, 960}));
  EXPECT_EQ(rig.room.uploads[0].indices, std::vector<std::uint8_t>(640 * 480, 0));
  // Open already: nothing more.
  EXPECT_TRUE(rig.window->open());
  EXPECT_EQ(rig.room.calls.size(), 4u);
}

TEST(DesktopWindow, AWindowThatCannotBeShownIsNotOpenAndHasNoInput) {
  Rig rig;
  rig.room.showSucceeds = false;
  EXPECT_FALSE(rig.window->open());
  rig.window->draw(testPicture());
  EXPECT_EQ(rig.pump(10000), std::vector<std::uint8_t>{});
  rig.window->close();
  EXPECT_EQ(rig.room.calls, Calls{"show"});
  EXPECT_TRUE(rig.room.waits.empty());
}

TEST(DesktopWindow, PixelsAreHandedOverOnlyWhenTheyChange) {
  Rig rig;
  ASSERT_TRUE(rig.window->open());
  rig.room.calls.clear();
  const Vga vga = testPicture();
  rig.window->draw(vga);
  EXPECT_EQ(rig.room.calls, (Calls{"upload", "present"}));
  EXPECT_EQ(rig.room.uploads.back().indices, indicesOf(vga));
  // Resized to a size that shows the picture as large: placed anew, the
  // same pixels.
  rig.room.calls.clear();
  rig.room.client = {700, 500};
  rig.room.script = {WindowInput{.exposed = true}};
  rig.pump();
  EXPECT_EQ(rig.room.calls, Calls{"present"});
  EXPECT_EQ(rig.room.presents.back().left, 30);
  EXPECT_EQ(rig.room.presents.back().top, 10);
  EXPECT_EQ(rig.room.presents.back().indices, indicesOf(vga));
  // Smaller than the picture: reduced pixels.
  rig.room.calls.clear();
  rig.room.client = {400, 300};
  rig.room.script = {WindowInput{.exposed = true}};
  rig.pump();
  EXPECT_EQ(rig.room.calls, (Calls{"upload", "present"}));
  EXPECT_EQ(rig.room.uploads.back().indices, fittedPicture(vga, {400, 300}).indices);
  // The room lost them: handed over again.
  rig.room.calls.clear();
  rig.room.script = {WindowInput{.picturesLost = true}};
  rig.pump();
  EXPECT_EQ(rig.room.calls, (Calls{"upload", "present"}));
}

// A room without `upload` (it paints from what present() gives it) is given
// the pixels each time.
TEST(DesktopWindow, WithoutUploadPresentHasThePixels) {
  Rig rig(/*withUpload=*/false);
  ASSERT_TRUE(rig.window->open());
  EXPECT_EQ(rig.room.calls, (Calls{"show", "present", "raise"}));
  const Vga vga = testPicture();
  rig.window->draw(vga);
  EXPECT_EQ(rig.room.presents.back().indices, indicesOf(vga));
  rig.room.script = {WindowInput{.exposed = true}};
  rig.pump();
  EXPECT_EQ(rig.room.presents.size(), 3u);
  EXPECT_EQ(rig.room.presents.back().indices, indicesOf(vga));
}

TEST(DesktopWindow, KeysComeInTheOrderTypedAndEachWaitIsBounded) {
  Rig rig;
  ASSERT_TRUE(rig.window->open());
  rig.room.script = {WindowInput{}, typed({'a', 13}), typed({27})};
  EXPECT_EQ(rig.pump(10000), (std::vector<std::uint8_t>{'a', 13}));
  ASSERT_EQ(rig.room.waits.size(), 2u);
  for (const int wait : rig.room.waits) {
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 10000);
  }
  EXPECT_EQ(rig.pump(10000), std::vector<std::uint8_t>{27});
  // Without waiting, one look and no more.
  rig.room.waits.clear();
  EXPECT_EQ(rig.pump(0), std::vector<std::uint8_t>{});
  EXPECT_EQ(rig.room.waits, std::vector<int>{0});
}

TEST(DesktopWindow, KeysTypedWhileDrawingAreKeptForTheWait) {
  Rig rig;
  ASSERT_TRUE(rig.window->open());
  rig.room.script = {typed({'x'})};
  rig.window->draw(testPicture());
  EXPECT_EQ(rig.room.waits, std::vector<int>{0});  // the draw looks, it does not wait
  EXPECT_EQ(rig.pump(10000), std::vector<std::uint8_t>{'x'});
  EXPECT_EQ(rig.room.waits.size(), 1u);
}

TEST(DesktopWindow, CloseRequestIsAKeyThatStaysWaitingAndTheWindowGoesAtOnce) {
  Rig rig;
  ASSERT_TRUE(rig.window->open());
  rig.room.calls.clear();
  rig.room.script = {WindowInput{.keys = {'q'}, .closeAsked = true}};
  EXPECT_EQ(rig.pump(10000), (std::vector<std::uint8_t>{'q', windowClosedKey}));
  EXPECT_EQ(rig.room.calls, Calls{"hide"});
  // From then on a key is always waiting, without asking the room.
  const std::size_t waits = rig.room.waits.size();
  EXPECT_EQ(rig.pump(10000), std::vector<std::uint8_t>{windowClosedKey});
  EXPECT_EQ(rig.pump(0), std::vector<std::uint8_t>{windowClosedKey});
  EXPECT_EQ(rig.room.waits.size(), waits);
  // Nothing is drawn into a window that is gone, nor hidden twice.
  rig.window->draw(testPicture());
  rig.window->close();
  EXPECT_EQ(rig.room.calls, Calls{"hide"});
  // Leaving the graphics mode ends that key; entering it again shows the window.
  EXPECT_EQ(rig.pump(10000), std::vector<std::uint8_t>{});
  ASSERT_TRUE(rig.window->open());
  EXPECT_EQ(rig.room.calls.at(1), "show");
}

TEST(DesktopWindow, ClosingDropsTheKeysNotTakenAndTheNextOpenStartsBlank) {
  Rig rig;
  ASSERT_TRUE(rig.window->open());
  rig.room.script = {typed({'a'})};
  rig.window->draw(testPicture());
  rig.window->close();
  EXPECT_EQ(rig.room.calls.back(), "hide");
  ASSERT_TRUE(rig.window->open());
  EXPECT_EQ(rig.room.uploads.back().indices, std::vector<std::uint8_t>(640 * 480, 0));
  EXPECT_EQ(rig.pump(0), std::vector<std::uint8_t>{});
}

// A room's class gives the calls it has; the optional ones it lacks stay
// unset, and the window does without them.
struct BareRoom {
  Calls& calls;
  bool show() { return true; }
  void hide() {}
  PictureSize clientSize() { return {640, 480}; }
  void present(const ShownPicture& /*shown*/) { calls.push_back("present"); }
  void takeEvents(int /*timeoutMs*/, WindowInput& /*input*/) {}
};

struct FullRoom : BareRoom {
  void raise() { calls.push_back("raise"); }
  void upload(const ShownPicture& /*shown*/) { calls.push_back("upload"); }
};

TEST(DesktopWindow, TheTableOfARoomsClassHasTheCallsItHas) {
  Calls calls;
  const WindowDriver bare = windowDriverOf(std::make_shared<BareRoom>(BareRoom{calls}));
  EXPECT_FALSE(bare.raise);
  EXPECT_FALSE(bare.upload);
  const std::unique_ptr<GraphicsView> window =
      windowOnDriver(windowDriverOf(std::make_shared<FullRoom>(FullRoom{{calls}})));
  ASSERT_TRUE(window->open());
  EXPECT_EQ(calls, (Calls{"upload", "present", "raise"}));
}

}  // namespace
}  // namespace pairplot
