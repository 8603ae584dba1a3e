/*
 * Builds the dump row by row from the BIOS's cells, trimming each line before it joins the result,
 * so a blank row leaves just its line feed.
 */
#include "host/picture/screen_dump.hpp"

#include "host/cp437.hpp"

namespace pairplot {

std::string renderTextScreen(const VideoBios& video) {
  std::string out;
  for (int row = 0; row < video.rows(); ++row) {
    std::string line;
    for (int column = 0; column < video.columns(); ++column) {
      line += glyphOf(video.cell({row, column}).character);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace pairplot
