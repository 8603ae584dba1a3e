// What the terminal can show, as decided from the environment, and the text
// drawings each decision gives: only characters the terminal can show, and
// every lit pixel's dot lit.
#include "host/terminal/terminal_abilities.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/picture/fitted_picture.hpp"
#include "host/terminal/terminal_views.hpp"

namespace pairplot {
namespace {

// The rows pin down the order of the variables: LC_ALL=C beats a UTF-8 LANG, an empty LC_ALL is
// passed over as if unset, and LC_CTYPE goes before LANG. The codeset may be spelt "UTF-8" or
// "utf8" and may have a modifier such as "@euro" behind it; a name without a codeset does not
// count as UTF-8.
TEST(TerminalAbilities, Utf8LocaleFromTheFirstVariableSet) {
  struct Row {
    Environment::Variables variables;
    bool utf8;
  };
  for (const Row& row : {
           Row{{}, false},
           Row{{{"LANG", "C.UTF-8"}}, true},
           Row{{{"LANG", "en_GB.utf8"}}, true},
           Row{{{"LC_CTYPE", "de_DE.UTF-8@euro"}, {"LANG", "C"}}, true},
           Row{{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, false},
           Row{{{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, true},
           Row{{{"LANG", "POSIX"}}, false},
           Row{{{"LANG", "en_US"}}, false},
           Row{{{"LANG", "ja_JP.eucJP"}}, false},
       }) {
    const Environment environment(row.variables);
    std::string shown;
    for (const auto& [name, value] : row.variables) shown += name + "=" + value + " ";
    EXPECT_EQ(hasUtf8Locale(environment), row.utf8) << shown;
  }
}

// The locale outweighs the terminal's name: without UTF-8 both names tried fall back to ascii.
// With it, "linux" and its variant get blocks.
TEST(TerminalAbilities, TextDrawingByTermAndLocale) {
  EXPECT_EQ(chooseTextDrawing("xterm-256color", true), TextDrawing::braille);
  EXPECT_EQ(chooseTextDrawing("tmux-256color", true), TextDrawing::braille);
  EXPECT_EQ(chooseTextDrawing("linux", true), TextDrawing::blocks);
  EXPECT_EQ(chooseTextDrawing("linux-16color", true), TextDrawing::blocks);
  EXPECT_EQ(chooseTextDrawing("linux", false), TextDrawing::ascii);
  EXPECT_EQ(chooseTextDrawing("xterm-256color", false), TextDrawing::ascii);
}

// The three-byte form only, right for code points from 0x800 to 0xFFFF, which covers the blocks
// and braille used here. For example 0x2588 becomes E2 96 88: four bits in the first byte, six in
// each of the others.
std::string utf8(unsigned codePoint) {
  std::string out;
  out += static_cast<char>(0xE0 | (codePoint >> 12));
  out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
  return out;
}

// A drawing's characters and the dots (row, column in the cell) each lights.
struct Glyphs {
  // The defaults, one dot across and two down, serve blocks and ascii; braille replaces them with
  // two by four.
  int across = 1;
  int down = 2;
  std::map<std::string, std::vector<std::pair<int, int>>> dots;
};

Glyphs glyphsOf(TextDrawing drawing) {
  Glyphs glyphs;
  if (drawing == TextDrawing::braille) {
    // Unicode's dots 1-8: the left column top down, the right, then the last row.
    constexpr std::pair<int, int> dot[8] = {{0, 0}, {1, 0}, {2, 0}, {0, 1},
                                            {1, 1}, {2, 1}, {3, 0}, {3, 1}};
    glyphs = {2, 4, {{" ", {}}}};
    // Starts at 1 because an empty cell is expected as a plain space, not as the blank braille
    // pattern 0x2800.
    for (unsigned bits = 1; bits < 256; ++bits) {
      // Each of the low eight bits stands for one dot: 0x2809 has bits 0 and 3 set, which light
      // (0, 0) and (0, 1), the top pair.
      auto& lit = glyphs.dots[utf8(0x2800 + bits)];
      for (unsigned i = 0; i < 8; ++i) {
        if ((bits >> i) & 1u) lit.push_back(dot[i]);
      }
    }
  } else if (drawing == TextDrawing::blocks) {
    glyphs.dots = {{" ", {}},
                   {utf8(0x2580), {{0, 0}}},
                   {utf8(0x2584), {{1, 0}}},
                   {utf8(0x2588), {{0, 0}, {1, 0}}}};
  } else {
    glyphs.dots = {{" ", {}}, {"'", {{0, 0}}}, {".", {{1, 0}}}, {":", {{0, 0}, {1, 0}}}};
  }
  return glyphs;
}

// The rows read back into lit dots; every character must be the drawing's.
std::set<std::pair<int, int>> litDots(const std::vector<std::string>& rows, const Glyphs& glyphs) {
  std::set<std::pair<int, int>> lit;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string& text = rows[row];
    int column = 0;
    // at counts bytes and column counts cells. An unknown character still takes up one cell, so
    // those behind it keep their places.
    for (std::size_t at = 0; at < text.size(); ++column) {
      // The tables hold only ASCII and three-byte characters, so the first byte settles the
      // length.
      const std::size_t length = static_cast<unsigned char>(text[at]) < 0x80 ? 1 : 3;
      const auto found = glyphs.dots.find(text.substr(at, length));
      at += length;
      if (found == glyphs.dots.end()) {
        ADD_FAILURE() << "a character the drawing does not use, row " << row << " cell " << column;
        continue;
      }
      for (const auto& [dy, dx] : found->second) {
        // Dots are stored row first. In braille, dot (2, 1) of the cell at row 1, column 3 is (1 *
        // 4 + 2, 3 * 2 + 1), that is (6, 7).
        lit.insert({static_cast<int>(row) * glyphs.down + dy, column * glyphs.across + dx});
      }
    }
  }
  return lit;
}

// Small circles of radius 2 (the plot's markers) scattered over the screen,
// and a one-pixel line: each must stay visible however small the drawing.
Vga markersAndALine(std::vector<std::pair<int, int>>& centres) {
  Vga vga;
  for (int i = 0; i < 40; ++i) {
    // Centres run from 5 to 634 across and from 5 to 474 down, so a radius of 2 stays on the 640
    // by 480 screen. The remainder scatters them: i = 5 gives x = 160, i = 6 gives x = 317.
    const int x = 5 + (i * 157) % 630;
    const int y = 5 + (i * 89) % 470;
    centres.push_back({x, y});
    for (const auto& [dx, dy] : {std::pair{2, 0},
                                 {-2, 0},
                                 {0, 2},
                                 {0, -2},
                                 {1, 2},
                                 {-1, 2},
                                 {1, -2},
                                 {-1, -2},
                                 {2, 1},
                                 {-2, 1},
                                 {2, -1},
                                 {-2, -1}}) {
      vga.setPixel(x + dx, y + dy, 15);
    }
  }
  // Drawn last, in another colour than the circles; where it crosses one the pixels stay lit.
  for (int x = 0; x < 640; ++x) vga.setPixel(x, 333, 7);
  return vga;
}

TEST(SymbolRendering, EachDrawingShowsTheReducedPictureInItsOwnCharacters) {
  std::vector<std::pair<int, int>> centres;
  const Vga vga = markersAndALine(centres);
  for (const TextDrawing drawing :
       {TextDrawing::braille, TextDrawing::blocks, TextDrawing::ascii}) {
    for (const auto& [columns, rows] : {std::pair{80, 25}, {40, 12}, {200, 60}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(drawing)) + " at " + std::to_string(columns) +
                   " x " + std::to_string(rows));
      const Glyphs glyphs = glyphsOf(drawing);
      const std::vector<std::string> text = symbolRows(vga, columns, rows, drawing);
      ASSERT_LE(text.size(), static_cast<std::size_t>(rows));
      if (drawing == TextDrawing::ascii) {
        for (const std::string& row : text) {
          // Checked byte by byte, before the rows are read back, so one byte of a longer character
          // is enough to fail.
          for (const char c : row) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
        }
      }
      const std::set<std::pair<int, int>> lit = litDots(text, glyphs);
      // Exactly the dots of the picture reduced to the drawing's grid.
      const PictureSize size = fittedSize(glyphs.across * columns, glyphs.down * rows);
      const IndexedPicture reduced = fittedPicture(vga, size);
      std::set<std::pair<int, int>> expected;
      for (int y = 0; y < reduced.height; ++y) {
        for (int x = 0; x < reduced.width; ++x) {
          // Colour plays no part here: every index but 0 counts as a lit dot, the grey line's as
          // much as the white circles'.
          if (reduced.indices[static_cast<std::size_t>(y * reduced.width + x)] != 0) {
            expected.insert({y, x});
          }
        }
      }
      // Comparing whole sets catches stray dots as well as missing ones.
      EXPECT_EQ(lit, expected);
      // Every circle lights a dot where it stands.
      for (const auto& [x, y] : centres) {
        // The expected dots come from fittedPicture itself, so a circle lost in the reduction
        // would pass the comparison above; this check would notice it.
        bool seen = false;
        for (int dy = -2; dy <= 2 && !seen; ++dy) {
          for (int dx = -2; dx <= 2 && !seen; ++dx) {
            // Screen pixels are scaled to the reduced picture, rounding down. Were that 160 by
            // 120, the circle at 5, 5 would cover pixels 3 to 7 each way, which fall on dots 0 and
            // 1, and one lit dot among those four would do.
            seen = lit.contains({(y + dy) * size.height / 480, (x + dx) * size.width / 640});
          }
        }
        EXPECT_TRUE(seen) << "the circle at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace pairplot
