// Host settings from the environment.
#include "app/settings.hpp"

#include "app/host_options.hpp"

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

TEST(Settings, ThreadCounts) {
  const struct {
    const char* value;
    std::optional<unsigned> threads;
    bool warns;
  } rows[] = {
      {"1", 1u, false},
      {"15", 15u, false},
      {"32", 32u, false},
      {"", std::nullopt, false},
      {"0", std::nullopt, true},
      {"33", std::nullopt, true},
      {"-2", std::nullopt, true},
      {"4 ", std::nullopt, true},
      {"many", std::nullopt, true},
      {"0004", std::nullopt, true},
  };
  for (const auto& row : rows) {
    const Settings s =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_THREADS", row.value}}));
    EXPECT_EQ(s.threads, row.threads) << row.value;
    EXPECT_EQ(s.warnings.size(), row.warns ? 1u : 0u) << row.value;
  }
}

TEST(Settings, LineEnds) {
  const struct {
    const char* value;
    LineEnds lineEnds;
    bool warns;
  } rows[] = {
      {"dos", LineEnds::dos, false}, {"any", LineEnds::any, false}, {"", LineEnds::dos, false},
      {"ANY", LineEnds::dos, true},  {"lf", LineEnds::dos, true},   {"any ", LineEnds::dos, true},
  };
  for (const auto& row : rows) {
    const Settings s =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_LINE_ENDS", row.value}}));
    EXPECT_EQ(s.lineEnds, row.lineEnds) << row.value;
    EXPECT_EQ(s.warnings.size(), row.warns ? 1u : 0u) << row.value;
  }
  EXPECT_EQ(readSettings(Environment()).lineEnds, LineEnds::dos);
}

TEST(Settings, Follow) {
  const struct {
    const char* value;
    bool follow;
    bool warns;
  } rows[] = {
      {"1", true, false},   {"0", false, false},   {"", false, false},
      {"yes", false, true}, {"true", false, true}, {" 1", false, true},
  };
  for (const auto& row : rows) {
    const Settings s =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_FOLLOW", row.value}}));
    EXPECT_EQ(s.follow, row.follow) << row.value;
    EXPECT_EQ(s.warnings.size(), row.warns ? 1u : 0u) << row.value;
  }
  EXPECT_FALSE(readSettings(Environment()).follow);
}

// The name after a first word --follow: the tail's leading blanks and the
// blanks after the word go; a word that only starts so is no such word.
TEST(HostOptions, TheFollowWordComesBeforeTheName) {
  const struct {
    const char* tail;
    std::optional<std::string_view> name;
  } rows[] = {
      {"--follow data.dat", "data.dat"},
      {"  --follow   my data.dat", "my data.dat"},
      {"--follow -", "-"},
      {"--follow", ""},
      {"--follower data.dat", std::nullopt},
      {"data.dat --follow", std::nullopt},
      {"--FOLLOW data.dat", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(tailAfterFollowWord(row.tail), row.name) << row.tail;
}

}  // namespace
}  // namespace pairplot
