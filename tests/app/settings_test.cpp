// Host settings from the environment.
#include "app/settings.hpp"

#include "app/host_options.hpp"

#include <gtest/gtest.h>

namespace pairplot {
namespace {

// An empty value counts as unset and gives automatic without a warning. Names match in exact case,
// so NONE warns although it ends at the same choice as none; an unknown name falls to none, not
// back to automatic.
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
  // Set but empty counts as no path, not as a path with an empty name.
  EXPECT_FALSE(s.screenPath.has_value());
}

// Counts from 1 to 32 are taken, both ends included, and the whole text must fit: a 4 followed by
// a blank is refused. So is 0004, though its number would be in range.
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

// The text is a whole number with at most one unit letter, in steps of 1024: 64k is 64 * 1024 =
// 65536 bytes. UINT64_MAX itself still fits. 16777216T is 2^24 * 2^40 = 2^64, one past it, so the
// range must hold after the unit is applied, not just for the digits.
TEST(Settings, SpoolLimits) {
  const struct {
    const char* value;
    // Zero is a limit of its own here, distinct from having none.
    std::optional<std::uint64_t> bytes;
    bool warns;
  } rows[] = {
      {"4096", 4096u, false},
      {"0", 0u, false},
      {"64k", 64u << 10, false},
      {"100M", 100u << 20, false},
      {"2G", std::uint64_t{2} << 30, false},
      {"3t", std::uint64_t{3} << 40, false},
      {"18446744073709551615", UINT64_MAX, false},
      {"", std::nullopt, false},
      {"18446744073709551616", std::nullopt, true},
      {"16777216T", std::nullopt, true},
      {"1.5G", std::nullopt, true},
      {"1MB", std::nullopt, true},
      {"M", std::nullopt, true},
      {"-1", std::nullopt, true},
      {" 10", std::nullopt, true},
      {"10P", std::nullopt, true},
  };
  for (const auto& row : rows) {
    const Settings s =
        readSettings(Environment(Environment::Variables{{"PAIRPLOT_SPOOL_LIMIT", row.value}}));
    EXPECT_EQ(s.spoolLimit.has_value(), row.bytes.has_value()) << row.value;
    // EXPECT_EQ does not stop the test, so a mismatch in presence still gets here; the check keeps
    // an empty optional from being dereferenced.
    if (s.spoolLimit && row.bytes) {
      EXPECT_EQ(s.spoolLimit->bytes, *row.bytes) << row.value;
      // The text keeps the user's spelling, so 64k stays 64k beside its 65536 bytes.
      EXPECT_EQ(s.spoolLimit->text, row.value);
    }
    EXPECT_EQ(s.warnings.size(), row.warns ? 1u : 0u) << row.value;
  }
}

// A refused value warns and leaves the default, dos; neither capitals nor a trailing blank are
// forgiven.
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

// Of these values only the exact text 1 turns following on; yes and true warn and leave it off,
// while 0 and an empty value leave it off quietly.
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
    // No value means the tail does not begin with the follow word; an empty name means the word
    // stood there with nothing after it.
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
