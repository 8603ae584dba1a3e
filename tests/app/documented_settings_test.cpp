// The settings page's table (docs/settings.md) and the manual page say what the settings
// parser takes: the same thread counts, the same display names. A change to
// one that leaves the others behind fails here.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "tests/support/files.hpp"

#ifndef PAIRPLOT_SOURCE_DIR
#error "PAIRPLOT_SOURCE_DIR must name the top of the repository"
#endif

namespace pairplot {
namespace {

std::vector<std::string> linesOfFile(const std::string& relative) {
  std::istringstream text(
      testing::readWholeFile(std::string(PAIRPLOT_SOURCE_DIR) + "/" + relative));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The second cell of the settings page's table row for `variable`.
std::string readmeValues(const std::string& variable) {
  const std::string start = "| `" + variable + "` | ";
  for (const std::string& line : linesOfFile("docs/settings.md")) {
    if (line.rfind(start, 0) == 0)
      return line.substr(start.size(), line.find(" | ", start.size()) - start.size());
  }
  return "";
}

// The manual page's paragraph for `variable`: the lines after its ".B" tag,
// up to the next paragraph.
std::vector<std::string> manualParagraph(const std::string& variable) {
  const std::vector<std::string> lines = linesOfFile("docs/pairplot.1");
  std::vector<std::string> paragraph;
  bool inside = false;
  for (const std::string& line : lines) {
    if (inside && (line == ".TP" || line.rfind(".SH", 0) == 0 || line == ".PP")) break;
    if (inside) paragraph.push_back(line);
    if (line == ".B " + variable) inside = true;
  }
  return paragraph;
}

std::pair<unsigned, unsigned> rangeIn(const std::string& text) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("([0-9]+) to ([0-9]+)"))) return {0, 0};
  return {static_cast<unsigned>(std::stoul(match[1])), static_cast<unsigned>(std::stoul(match[2]))};
}

// The counts PAIRPLOT_THREADS takes, found by asking the parser.
std::pair<unsigned, unsigned> parsedThreadRange() {
  std::vector<unsigned> taken;
  for (unsigned count = 0; count <= 1000; ++count) {
    const Settings settings = readSettings(
        Environment(Environment::Variables{{"PAIRPLOT_THREADS", std::to_string(count)}}));
    if (settings.threads == count && settings.warnings.empty()) taken.push_back(count);
  }
  if (taken.empty()) return {0, 0};
  // Every count between the two ends is taken too.
  EXPECT_EQ(taken.size(), taken.back() - taken.front() + 1);
  return {taken.front(), taken.back()};
}

TEST(DocumentedSettings, ThreadCountsAreTheParsers) {
  const std::pair<unsigned, unsigned> parsed = parsedThreadRange();
  ASSERT_NE(parsed.second, 0u);
  EXPECT_EQ(rangeIn(readmeValues("PAIRPLOT_THREADS")), parsed);
  std::string manual;
  for (const std::string& line : manualParagraph("PAIRPLOT_THREADS")) manual += line + " ";
  EXPECT_EQ(rangeIn(manual), parsed) << manual;
}

TEST(DocumentedSettings, DisplayNamesAreTheParsers) {
  std::set<std::string> parsed;
  for (const auto& [name, choice] : displayNames) {
    const Settings settings =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_DISPLAY", std::string(name)}}));
    EXPECT_EQ(settings.display, choice) << name;
    EXPECT_TRUE(settings.warnings.empty()) << name;
    parsed.insert(std::string(name));
  }
  // The settings page: every name in back quotes in the row.
  std::set<std::string> readme;
  const std::string row = readmeValues("PAIRPLOT_DISPLAY");
  const std::regex quotedName("`([a-z0-9]+)`");
  for (auto it = std::sregex_iterator(row.begin(), row.end(), quotedName);
       it != std::sregex_iterator(); ++it) {
    readme.insert((*it)[1]);
  }
  EXPECT_EQ(readme, parsed) << row;
  // The manual page: the names its first sentence sets in bold, up to the
  // one that ends it.
  std::set<std::string> manual;
  const std::regex boldName("^\\.BR? ([a-z0-9]+)( [,.])?$");
  for (const std::string& line : manualParagraph("PAIRPLOT_DISPLAY")) {
    std::smatch match;
    if (!std::regex_match(line, match, boldName)) continue;
    manual.insert(match[1]);
    if (match[2] == " .") break;
  }
  EXPECT_EQ(manual, parsed);
}

// PAIRPLOT_LINE_ENDS: the settings page's row names in back quotes, and the manual
// page's paragraph sets in bold, the names the parser takes, and no others.
TEST(DocumentedSettings, LineEndNamesAreTheParsers) {
  std::set<std::string> parsed;
  for (const auto& [name, lineEnds] : lineEndNames) {
    const Settings settings = readSettings(
        Environment(Environment::Variables{{"PAIRPLOT_LINE_ENDS", std::string(name)}}));
    EXPECT_EQ(settings.lineEnds, lineEnds) << name;
    EXPECT_TRUE(settings.warnings.empty()) << name;
    parsed.insert(std::string(name));
  }
  std::set<std::string> readme;
  const std::string row = readmeValues("PAIRPLOT_LINE_ENDS");
  const std::regex quotedName("`([a-z0-9]+)`");
  for (auto it = std::sregex_iterator(row.begin(), row.end(), quotedName);
       it != std::sregex_iterator(); ++it) {
    readme.insert((*it)[1]);
  }
  EXPECT_EQ(readme, parsed) << row;
  std::set<std::string> manual;
  const std::regex boldName("^\\.BR? ([a-z0-9]+)( [,.])?$");
  for (const std::string& line : manualParagraph("PAIRPLOT_LINE_ENDS")) {
    std::smatch match;
    if (std::regex_match(line, match, boldName)) manual.insert(match[1]);
  }
  EXPECT_EQ(manual, parsed);
}

}  // namespace
}  // namespace pairplot
