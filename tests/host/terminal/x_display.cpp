/*
 * Runs a private Xvfb server, captures its screen, sends it keys and searches the captures for a
 * known picture. The constructor starts the server and learns its display number; screenshot and
 * typeKey hand that name to outside programs, so they need a constructor that left whyNot alone.
 * The search works on a Screenshot only: both findPicture overloads go through findScaled, which
 * tries one offset after another with pictureAt. A capture that failed has empty rgb, and
 * findPicture answers it with nothing.
 */
#include "tests/host/terminal/x_display.hpp"

#include <cstdlib>

#include "tests/host/terminal/host_tools.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;
// Sixel colours travel as percentages: a level may come back one or two
// steps off.
constexpr int levelTolerance = 6;

// Both bytes widen to int, so the difference may go below zero before abs: 100 matches 106 but not
// 107.
bool near(std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= levelTolerance; }

}  // namespace

std::string XDisplay::missingPrograms() {
  std::string missing;
  for (const char* program : {"Xvfb", "xterm", "xwd", "convert", "xdotool"}) {
    if (!onPath(program)) missing += std::string(missing.empty() ? "" : ", ") + program;
  }
  return missing;
}

// whyNot is written only on failure, so the caller passes it in empty and tests it afterwards.
XDisplay::XDisplay(std::string& whyNot) {
  const std::string log = temporaryDirectory() + "/xvfb-display";
  // -displayfd: Xvfb picks a free display number and writes it when ready.
  server_ = startCommand({"Xvfb", "-displayfd", "1", "-screen", "0",
                          std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24",
                          "-nolisten", "tcp"},
                         log);
  std::string number;
  // The line end proves the number complete: a read in the middle of "12\n" could see just "1". A
  // server that failed to start is not waited for.
  const bool up = server_ > 0 && waitUntil([&] {
                    number = readWholeFile(log);
                    return !number.empty() && number.back() == '\n';
                  });
  if (!up) {
    whyNot = "Xvfb did not start";
    return;
  }
  number.pop_back();
  name_ = ":" + number;
}

XDisplay::~XDisplay() { stopCommand(server_); }

Screenshot XDisplay::screenshot() const {
  Screenshot shot;
  // A pipe's status is that of its last command, convert; the size check below also catches a
  // capture cut short.
  const CommandResult result = runCommand(
      {"sh", "-c", "xwd -root -silent -display " + name_ + " | convert xwd:- -depth 8 rgb:-"});
  const std::size_t expected = std::size_t{screenWidth} * screenHeight * 3;
  if (result.status != 0 || result.output.size() != expected) return shot;
  shot.width = screenWidth;
  shot.height = screenHeight;
  shot.rgb.assign(result.output.begin(), result.output.end());
  return shot;
}

void XDisplay::typeKey(const std::string& key) const {
  // xterm ignores keys sent to a window by id; pointer over it, then a key.
  runCommand({"xdotool", "mousemove", "300", "300", "sleep", "0.2", "key", key},
             {{"DISPLAY", name_}});
}

namespace {

// The caller makes sure that the scaled picture fits in the screenshot at this offset and that
// indices holds width * height entries.
bool pictureAt(const Screenshot& shot, const std::vector<std::uint8_t>& indices, int width,
               int height, int ox, int oy, int scale) {
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      // At scale 2, screen columns 6 and 7 both read picture column 3. The mask keeps the index
      // within sixteen colours.
      const PaletteColour want =
          standardPalette[indices[static_cast<std::size_t>((y / scale) * width + x / scale)] & 15u];
      const std::size_t at =
          (static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(shot.width) +
           static_cast<std::size_t>(ox + x)) *
          3;
      if (!near(shot.rgb[at], want.red) || !near(shot.rgb[at + 1], want.green) ||
          !near(shot.rgb[at + 2], want.blue)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

namespace {

std::optional<Offset> findScaled(const Screenshot& shot, const std::vector<std::uint8_t>& indices,
                                 int width, int height, int searchWidth, int searchHeight,
                                 int scale) {
  if (shot.rgb.empty() || width <= 0 || height <= 0) return {};
  if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  // Both limits are inclusive. On a 1280 x 1024 screen, a 640 x 480 picture at scale 2 leaves ox
  // only 0 and oy 0 to 64.
  for (int oy = 0; oy <= searchHeight && oy + height * scale <= shot.height; ++oy) {
    for (int ox = 0; ox <= searchWidth && ox + width * scale <= shot.width; ++ox) {
      if (pictureAt(shot, indices, width, height, ox, oy, scale)) return Offset{ox, oy};
    }
  }
  return {};
}

}  // namespace

std::optional<Offset> findPicture(const Screenshot& shot, const std::vector<std::uint8_t>& indices,
                                  int searchWidth, int searchHeight, int scale) {
  return findScaled(shot, indices, Vga::width, Vga::height, searchWidth, searchHeight, scale);
}

std::optional<Offset> findPicture(const Screenshot& shot, const std::vector<std::uint8_t>& indices,
                                  int width, int height, int searchWidth, int searchHeight) {
  return findScaled(shot, indices, width, height, searchWidth, searchHeight, 1);
}

// The screenshot must be filled and the point inside it, since the offset is used as computed.
bool blackAt(const Screenshot& shot, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                          static_cast<std::size_t>(x)) *
                         3;
  return near(shot.rgb[at], 0) && near(shot.rgb[at + 1], 0) && near(shot.rgb[at + 2], 0);
}

}  // namespace pairplot::testing
