/*
 * Checks the player ratings worked out for a live match. live_match_ratings goes through the home
 * lineup and then the away lineup, counts goals and saves from the events, takes win or defeat
 * from the score, and leaves out ids without a player record. live_player_ratings gives the same
 * values as a map, once the match's fixture has been found.
 */
#include "rules/live_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/live_match_world.h"
#include "sim/match_rating.h"

namespace veldmark {
namespace {

MatchEvent event(std::uint64_t team, std::optional<std::uint64_t> player, MatchEventKind kind) {
  return {30, team, player, kind, ""};
}

// Home 2-1: the home keeper 101 made three saves, 110 scored twice, the away
// forward 210 once. 999 has no record; 103 was substituted off.
class LiveRatings : public ::testing::Test {
 protected:
  void SetUp() override {
    match.fixture_id = 51;
    match.home_lineup = {101, 102, 999, 107, 110};
    match.away_lineup = {201, 210};
    match.player_appeared = {101, 102, 103, 107, 110};
    match.home_goals = 2;
    match.away_goals = 1;
    // Saves name a team but no player, so they go to that side's keeper: three to 101 and one to
    // 201. The chance of 102 adds nothing to his rating.
    match.events = {event(1, 110, MatchEventKind::Goal), event(2, 210, MatchEventKind::Goal),
        event(1, 110, MatchEventKind::Goal), event(1, std::nullopt, MatchEventKind::Save),
        event(1, std::nullopt, MatchEventKind::Save), event(2, std::nullopt, MatchEventKind::Save),
        event(1, std::nullopt, MatchEventKind::Save), event(1, 102, MatchEventKind::Chance)};
  }
  testing::WorldBuilder world = testing::live_world();
  LiveMatch match;
};

TEST_F(LiveRatings, RateThePlayersOnThePitchHomeFirst) {
  const auto ratings = live_match_ratings(world.game, match, 1, 2);
  // Winners start from 7.1 and losers from 6.1. Keeper 101 gets 7.1 + 0.54 − 0.35 = 7.29, and
  // keeper 201 gets 6.1 + 0.18 − 0.70 = 5.58.
  const std::vector<std::pair<std::uint64_t, float>> expected = {
      {101, 7.1f + 0.18f * 3 - 0.35f},  // keeper: saves up, goals against down
      {102, 7.1f - 0.12f},              // wide defender: goals against
      {107, 7.1f},                      // midfielder
      {110, 7.1f + 0.9f * 2},           // forward with two goals
      {201, 6.1f + 0.18f * 1 - 0.35f * 2},
      {210, 6.1f + 0.9f}};
  ASSERT_EQ(ratings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ratings[i].first, expected[i].first);
    EXPECT_NEAR(ratings[i].second, expected[i].second, 1e-5) << expected[i].first;
  }
  // Compared exactly, since the same inputs go through the same function; the sums written out
  // above need a tolerance.
  EXPECT_EQ(ratings[0].second, match_rating({Position::Goalkeeper, 60, 2, 1, 3, 0}));
}

TEST_F(LiveRatings, MoveWithTheOverallAndStayWithinOneToTen) {
  world.player(107).current_ability = 90;
  world.player(107).attributes = testing::attributes_of(90);
  world.player(202).position = Position::CentralForward;
  match.away_lineup.push_back(202);
  match.away_goals = 20;
  // Replaces the earlier events, so the home saves are gone: keeper 101 would get 6.1 − 0.35 × 20
  // = −0.9 and is raised to 1. 202 would reach 7.1 + 0.9 × 20 = 25.1 and is cut to 10.
  match.events.assign(20, event(2, 202, MatchEventKind::Goal));
  const auto ratings = live_match_ratings(world.game, match, 1, 2);
  EXPECT_EQ(ratings[2].first, 107U);
  EXPECT_NEAR(ratings[2].second, 6.1f + 30 * 0.006f, 1e-5);  // a heavy defeat now
  EXPECT_EQ(ratings.back().first, 202U);
  EXPECT_EQ(ratings.back().second, 10.0f);
  EXPECT_EQ(ratings[0].second, 1.0f);  // the home keeper conceded twenty
}

TEST_F(LiveRatings, AsAMapNeedTheFixture) {
  const auto ratings = live_player_ratings(world.game, match);
  EXPECT_EQ(ratings.size(), 6U);
  EXPECT_EQ(ratings.count(103), 0U);
  EXPECT_EQ(ratings.at(210), live_match_ratings(world.game, match, 1, 2).back().second);
  // No fixture has this id, so the two teams cannot be found and the map comes back empty.
  match.fixture_id = 77;
  EXPECT_TRUE(live_player_ratings(world.game, match).empty());
}

}  // namespace
}  // namespace veldmark
