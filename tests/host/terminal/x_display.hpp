#pragma once
// A private X display (Xvfb on a free display number) for tests that look at
// a real terminal emulator's pixels: screenshots of the whole screen as RGB,
// and key presses sent as a user would type them.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot::testing {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
};

class XDisplay {
 public:
  // Empty reason when the display is up; otherwise why it is not.
  explicit XDisplay(std::string& whyNot);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // The programs these tests need ("" when all are there).
  static std::string missingPrograms();
  const std::string& name() const { return name_; }  // ":N"

  Screenshot screenshot() const;
  void typeKey(const std::string& key) const;

 private:
  pid_t server_ = -1;
  std::string name_;
};

// Where the 640 x 480 picture of colour indices stands in the screenshot, each
// pixel (a block of scale x scale) within a few levels of its palette colour;
// nothing if it is not there.
struct Offset {
  int x = 0;
  int y = 0;
};
std::optional<Offset> findPicture(const Screenshot& shot, const std::vector<std::uint8_t>& indices,
                                  int searchWidth, int searchHeight, int scale = 1);
// The same for a picture of any size, pixel for pixel.
std::optional<Offset> findPicture(const Screenshot& shot, const std::vector<std::uint8_t>& indices,
                                  int width, int height, int searchWidth, int searchHeight);
// Whether the screenshot's pixel is black.
bool blackAt(const Screenshot& shot, int x, int y);

}  // namespace pairplot::testing
