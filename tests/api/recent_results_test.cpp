// The results of a club whose U16 side missed the Youth Gateway in the first
// season and passed it in the second, played through the commands. Days count
// again from each season's start, so the gateway's second season shares its
// days with the first season's U14 league: the view lists them in the order
// they were played, the U14 league, then the gateway, then the division.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

// The competitions in the order the list comes to them, checking that each
// comes in one run of rows by day.
std::vector<std::string> competitions_in_runs_by_day(const std::vector<Result>& played) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (i == 0 || played[i].competition != played[i - 1].competition) {
      runs.push_back(played[i].competition);
    } else {
      EXPECT_LE(played[i - 1].day, played[i].day) << played[i].competition << " out of day order";
    }
  }
  return runs;
}

std::vector<Result> latest_three(const std::vector<Result>& played) {
  std::vector<Result> latest(played.end() - std::min<std::ptrdiff_t>(3, std::ssize(played)), played.end());
  std::ranges::reverse(latest);
  return latest;
}

TEST(RecentResults, AGatewayPassedOnItsRetryComesAfterTheFirstSeasonsU14LeagueAndBeforeTheDivision) {
  CommandClient client;
  NewGameOptions options;
  options.club_name = "Probe FC";
  options.country = "Iberia";
  options.difficulty = Difficulty::Easy;
  options.seed = 6;
  ASSERT_TRUE(client.expect_ok<GameView>("new_game", {options}).has_value());
  int plays = 0;
  while (!client.slot->founder_draft_available && plays < 60 && !::testing::Test::HasFailure()) {
    client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
    ++plays;
  }
  ASSERT_TRUE(client.slot->founder_draft_available);
  ASSERT_EQ(client.slot->season_index, 1u) << "the gateway was not retried";
  EXPECT_EQ(plays, 24);

  const auto drafted = client.expect_ok<GameView>("founder_draft_commit", {std::vector<std::uint64_t>{}, true});
  ASSERT_TRUE(drafted.has_value());
  EXPECT_EQ(competitions_in_runs_by_day(played_in_listed_order(*drafted)),
            (std::vector<std::string>{std::string(u14_league), std::string(gateway)}));

  std::optional<AdvanceDayResult> advanced;
  for (int i = 0; i < 2; ++i) advanced = client.expect_ok<AdvanceDayResult>("advance_day", {std::string("play")});
  ASSERT_TRUE(advanced.has_value());
  const std::vector<Result> played = played_in_listed_order(advanced->state);
  EXPECT_EQ(latest_three(played), (std::vector<Result>{{std::string(division), 21},
                                                       {std::string(division), 14},
                                                       {std::string(gateway), 91}}));
  EXPECT_EQ(competitions_in_runs_by_day(played),
            (std::vector<std::string>{std::string(u14_league), std::string(gateway), std::string(division)}));
}

}  // namespace
}  // namespace veldmark
