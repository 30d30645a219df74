// The results of a club after the Founder Draft, played through the commands.
// A U16 side that passes the Youth Gateway at the first try plays it beside the
// U14 league, on the same days; one that misses it plays it again in the second
// season, whose days count again from the start, after the whole U14 league.
// The view lists the results in the order they were played, then the division's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/command_client.h"

namespace veldmark {
namespace {

using api_testing::CommandClient;

constexpr std::string_view u14_league = "Regional U14 Development League";
constexpr std::string_view gateway = "Founders' Youth Gateway";
constexpr std::string_view division = "Iberian Primary Division";

struct Result {
  std::string competition;
  std::uint32_t day = 0;

  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& result, std::ostream* out) { *out << result.competition << " day " << result.day; }

std::vector<Result> played_in_listed_order(const GameView& view) {
  std::vector<Result> played;
  for (const FixtureView& row : view.fixtures) {
    if (row.played) played.push_back({row.competition, row.day});
  }
  return played;
}

std::vector<Result> latest_three(const std::vector<Result>& played) {
  std::vector<Result> latest(played.end() - std::min<std::ptrdiff_t>(3, std::ssize(played)), played.end());
  std::ranges::reverse(latest);
  return latest;
}

struct Path {
  std::string_view name;
  std::uint64_t seed;
  std::uint32_t season_passed;
  int plays_to_pass;
  // The stretch of play that each competition's results come from, counted
  // in playing order; the days count again from each stretch's start.
  std::vector<std::pair<std::string_view, int>> stretches;
  std::vector<Result> latest_after_draft;
  std::vector<Result> latest_after_two_division_games;
};

// The played rows sorted as they were played: by stretch, then by day, those
// of one day as they were listed.
std::vector<Result> in_playing_order(std::vector<Result> played, const Path& path) {
  auto stretch = [&](const Result& result) {
    const auto found = std::ranges::find(path.stretches, result.competition,
                                         [](const auto& entry) { return std::string(entry.first); });
    EXPECT_NE(found, path.stretches.end()) << result.competition;
    return found == path.stretches.end() ? -1 : found->second;
  };
  std::ranges::stable_sort(played, {}, [&](const Result& result) { return std::pair(stretch(result), result.day); });
  return played;
}

TEST(RecentResults, AfterTheDraftTheLatestResultsAreTheLatestMatchesWhetherTheGatewayPassedFirstTimeOrOnItsRetry) {
  const std::string u14(u14_league);
  const std::string gate(gateway);
  const std::string senior(division);
  const Path paths[] = {
      {"passed at the first try", 1, 0, 12, {{gateway, 0}, {u14_league, 0}, {division, 1}},
       {{u14, 91}, {gate, 91}, {u14, 84}}, {{senior, 21}, {senior, 14}, {u14, 91}}},
      {"passed on its retry", 6, 1, 24, {{u14_league, 0}, {gateway, 1}, {division, 2}},
       {{gate, 91}, {gate, 84}, {gate, 77}}, {{senior, 21}, {senior, 14}, {gate, 91}}},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    CommandClient client;
    NewGameOptions options;
    options.club_name = "Probe FC";
    options.country = "Iberia";
    options.difficulty = Difficulty::Easy;
    options.seed = path.seed;
    ASSERT_TRUE(client.expect_ok<GameView>("new_game", {options}).has_value());
    int plays = 0;
    while (!client.slot->founder_draft_available && plays < 60) {
      if (!client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")})) break;
      ++plays;
    }
    ASSERT_TRUE(client.slot->founder_draft_available);
    ASSERT_EQ(client.slot->season_index, path.season_passed);
    EXPECT_EQ(plays, path.plays_to_pass);

    const auto drafted = client.expect_ok<GameView>("founder_draft_commit", {std::vector<std::uint64_t>{}, true});
    ASSERT_TRUE(drafted.has_value());
    const std::vector<Result> played_by_draft = played_in_listed_order(*drafted);
    EXPECT_EQ(latest_three(played_by_draft), path.latest_after_draft);
    EXPECT_EQ(played_by_draft, in_playing_order(played_by_draft, path));

    std::optional<AdvanceDayResult> advanced;
    for (int i = 0; i < 2; ++i) advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
    ASSERT_TRUE(advanced.has_value());
    const std::vector<Result> played = played_in_listed_order(advanced->state);
    EXPECT_EQ(latest_three(played), path.latest_after_two_division_games);
    EXPECT_EQ(played, in_playing_order(played, path));
  }
}

}  // namespace
}  // namespace veldmark
