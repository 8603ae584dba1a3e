// A sixel image is one device control string: "ESC P q", the raster
// attributes, the colour definitions, then the picture in bands of six rows.
// Within a band each colour is drawn in turn across the band's columns, one
// character a column whose six bits are the rows of that column in the
// colour, the top row the lowest bit ('?' + bits); '$' goes back to the band's left edge for the
// next colour, '-' down to the next band, and "ESC \" ends the image.
#include "host/terminal/sixel_encoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vga.hpp"

namespace pairplot {

namespace {

constexpr int bandRows = 6;
constexpr std::size_t colourCount = standardPalette.size();

// A run of equal characters of at least this length is sent as "!count" and
// the character once. "!4?" is shorter than "????"; at three the two forms
// are the same length, and the plain one is the simpler for a terminal.
constexpr int shortestRepeat = 4;

void appendNumber(std::string& out, int number) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), result.ptr);
}

// A colour level 0-255 as the percent a sixel colour definition takes,
// rounded to the nearest.
int percentOf(std::uint8_t level) { return (level * 100 + 127) / 255; }

// "#n;2;r;g;b" for each standard colour: register n in RGB percent.
void appendPalette(std::string& out) {
  for (std::size_t colour = 0; colour < colourCount; ++colour) {
    out += '#';
    appendNumber(out, static_cast<int>(colour));
    out += ";2;";
    appendNumber(out, percentOf(standardPalette[colour].red));
    out += ';';
    appendNumber(out, percentOf(standardPalette[colour].green));
    out += ';';
    appendNumber(out, percentOf(standardPalette[colour].blue));
  }
}

// The columns of one band, colour by colour: bits[colour * width + x] has
// bit i set where row i of the band has that colour at column x, and
// ends[colour] is one past the colour's rightmost column (0: not in the
// band). The table is made once for the picture and reused for every band.
class Band {
 public:
  explicit Band(int width)
      : width_(width), bits_(colourCount * static_cast<std::size_t>(width), 0) {}

  // Reads the rows of the band that starts at row top, one pass over its
  // pixels; the last band of a picture may have fewer than six rows.
  void gather(const IndexedPicture& picture, int top) {
    clear();
    const int rows = std::min(bandRows, picture.height - top);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* const line =
          picture.indices.data() + static_cast<std::size_t>(top + row) * widthSize();
      const auto bit = static_cast<std::uint8_t>(1u << row);
      for (int x = 0; x < width_; ++x) {
        // The picture's indices are the VGA's four planes; the mask keeps a
        // stray high bit from reaching past the table.
        const std::size_t colour = line[x] & (colourCount - 1);
        bits_[colour * widthSize() + static_cast<std::size_t>(x)] |= bit;
        ends_[colour] = std::max(ends_[colour], x + 1);
      }
    }
  }

  // Each colour present in the band after "#n", from the left edge up to
  // its rightmost column (the empty columns after it need not be sent),
  // the colours parted by '$'.
  void append(std::string& out) const {
    bool first = true;
    for (std::size_t colour = 0; colour < colourCount; ++colour) {
      if (ends_[colour] == 0) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      appendNumber(out, static_cast<int>(colour));
      appendColumns(out, columnsOf(colour), ends_[colour]);
    }
  }

 private:
  std::size_t widthSize() const { return static_cast<std::size_t>(width_); }
  const std::uint8_t* columnsOf(std::size_t colour) const {
    return bits_.data() + colour * widthSize();
  }

  // Only the colours the last band had left bits behind, and only up to
  // their rightmost columns.
  void clear() {
    for (std::size_t colour = 0; colour < colourCount; ++colour) {
      std::fill_n(bits_.begin() + static_cast<std::ptrdiff_t>(colour * widthSize()), ends_[colour],
                  std::uint8_t{0});
      ends_[colour] = 0;
    }
  }

  // The sixel characters of columns [0, end), equal neighbours as runs.
  static void appendColumns(std::string& out, const std::uint8_t* columns, int end) {
    int x = 0;
    while (x < end) {
      int runEnd = x + 1;
      while (runEnd < end && columns[runEnd] == columns[x]) ++runEnd;
      appendRun(out, static_cast<char>('?' + columns[x]), runEnd - x);
      x = runEnd;
    }
  }

  static void appendRun(std::string& out, char sixel, int count) {
    if (count >= shortestRepeat) {
      out += '!';
      appendNumber(out, count);
      out += sixel;
    } else {
      out.append(static_cast<std::size_t>(count), sixel);
    }
  }

  int width_;
  std::vector<std::uint8_t> bits_;
  std::array<int, colourCount> ends_{};
};

}  // namespace

std::string sixelImage(const IndexedPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  // "ESC P q" with no parameters, then the raster attributes: square pixels
  // (1:1, where the introducer's default is 2:1) and the size, so that the
  // terminal knows the picture's extent before any band arrives.
  std::string out = "\x1bPq\"1;1;";
  appendNumber(out, picture.width);
  out += ';';
  appendNumber(out, picture.height);
  appendPalette(out);
  Band band(picture.width);
  for (int top = 0; top < picture.height; top += bandRows) {
    if (top > 0) out += '-';
    band.gather(picture, top);
    band.append(out);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pairplot
