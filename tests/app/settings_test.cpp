// Host settings from the environment.
#include "app/settings.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

TEST(Settings, DisplayNames) {
  const struct {
    const char* value;
    DisplayChoice choice;
    bool warns;
  } rows[] = {
      {"auto", DisplayChoice::automatic, false}, {"terminal", DisplayChoice::terminal, false},
      {"kitty", DisplayChoice::kitty, false},    {"sixel", DisplayChoice::sixel, false},
      {"iterm2", DisplayChoice::iterm2, false},  {"symbols", DisplayChoice::symbols, false},
      {"window", DisplayChoice::window, false},  {"none", DisplayChoice::none, false},
      {"", DisplayChoice::automatic, false},     {"vga", DisplayChoice::none, true},
      {"NONE", DisplayChoice::none, true},
  };
  for (const auto& row : rows) {
    const Settings s =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_DISPLAY", row.value}}));
    EXPECT_EQ(s.display, row.choice) << row.value;
    EXPECT_EQ(s.warnings.size(), row.warns ? 1u : 0u) << row.value;
  }
  EXPECT_EQ(readSettings(Environment()).display, DisplayChoice::automatic);
}

TEST(Settings, OutputFiles) {
  const Settings s = readSettings(
      Environment(Environment::Variables{{"PAIRPLOT_SNAPSHOT", "g.png"}, {"PAIRPLOT_SCREEN", ""}}));
  EXPECT_EQ(s.snapshotPath, "g.png");
  EXPECT_FALSE(s.screenPath.has_value());
}

}  // namespace
}  // namespace pairplot
