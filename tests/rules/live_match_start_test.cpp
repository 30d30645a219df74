/*
 * Checks how a live match is opened: the calendar jumps to the user's next unplayed fixture, the
 * day's other fixtures are played, and the line-ups and kick-off line are set. Each test gets its
 * own world on day 0 and changes it before the call to steer which fixture is found. Results,
 * whole game states and the generator's state are compared, so a stray change or an extra draw
 * fails as well.
 */
#include "rules/live_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/computer_fixtures.h"
#include "rules/lineup.h"
#include "rules/live_match_world.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;

class StartLiveMatch : public ::testing::Test {
 protected:
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
};

TEST_F(StartLiveMatch, KicksOffTheNextMatchAndPlaysTheRestOfItsDay) {
  GameState expected = game;
  // The replay starts from the same seed as the real call, so playing fixture 52 by hand must give
  // the same result and end on the same generator state.
  GameRng replay{12};
  expected.day = 7;
  play_ai_fixture(expected, 52, replay);

  GameRng rng{12};
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  EXPECT_EQ(rng.state, replay.state);  // the day's other fixtures are the only draws
  EXPECT_EQ(game.day, 7U);
  EXPECT_TRUE(find_by_id(game.fixtures, 52)->result.has_value());
  EXPECT_FALSE(find_by_id(game.fixtures, 40)->result.has_value());  // a skipped day stays unplayed
  EXPECT_FALSE(find_by_id(game.fixtures, 51)->result.has_value());

  ASSERT_TRUE(game.live_match.has_value());
  const LiveMatch& match = *game.live_match;
  EXPECT_EQ(match.fixture_id, 51U);
  EXPECT_TRUE(match.player_is_home);
  EXPECT_EQ(match.home_lineup, auto_lineup(game, 1));
  EXPECT_EQ(match.away_lineup, auto_lineup(game, 2));
  EXPECT_EQ(match.home_lineup.size(), 11U);
  EXPECT_EQ(match.player_appeared, match.home_lineup);
  EXPECT_EQ(match.minute, 0);
  EXPECT_EQ(match.poss_minutes, 0U);
  ASSERT_EQ(match.events.size(), 1U);
  EXPECT_EQ(match.events[0],
      (MatchEvent{0, 1, std::nullopt, MatchEventKind::Commentary, "Kick-off! Harbour FC vs Rival A."}));

  // The match has been checked field by field above, so it is copied over; the comparison then
  // proves that nothing else in the game differs.
  expected.live_match = match;
  EXPECT_EQ(game, expected);
}

TEST_F(StartLiveMatch, AgainKeepsTheMatchInProgress) {
  GameRng rng{12};
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  ASSERT_TRUE(sim_live_to_minute(game, rng, 20).has_value());
  const GameState before = game;
  const GameRng at = rng;
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  EXPECT_EQ(game, before);
  EXPECT_EQ(rng.state, at.state);
}

TEST_F(StartLiveMatch, AsTheAwaySideFollowsTheAwayLineup) {
  // Even an empty result marks 51 as played, so the search goes on to 53 on day 14, where the
  // user's team 1 is away to team 2.
  find_by_id(game.fixtures, 51)->result = MatchResult{};
  GameRng rng{3};
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  EXPECT_EQ(game.day, 14U);
  EXPECT_EQ(game.live_match->fixture_id, 53U);
  EXPECT_FALSE(game.live_match->player_is_home);
  EXPECT_EQ(game.live_match->player_appeared, game.live_match->away_lineup);
  EXPECT_EQ(game.live_match->events[0].text, "Kick-off! Rival A vs Harbour FC.");
  EXPECT_EQ(game.live_match->events[0].team, 2U);
}

TEST_F(StartLiveMatch, NamesAMissingClubWithTheEmptyText) {
  // Club 12 owns team 2, the opponent in fixture 51; the team itself stays, so the match can still
  // start.
  std::erase_if(game.clubs, [](const Club& c) { return c.id == 12; });
  GameRng rng{3};
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  EXPECT_EQ(game.live_match->events[0].text, "Kick-off! Harbour FC vs .");
}

TEST_F(StartLiveMatch, RefusesWhenNothingCanBePlayed) {
  GameState failed = game;
  failed.phase = Phase::Failed;
  GameState all_played = game;
  for (Fixture& fixture : all_played.fixtures) {
    // Marks just the user's fixtures, 51 and 53. Fixtures 40 and 52 stay open, which shows that
    // other teams' matches don't count as his.
    if (fixture.home == 1 || fixture.away == 1) fixture.result = MatchResult{};
  }
  GameState no_division = game;
  no_division.primary_division.reset();
  struct Case {
    GameState* state;
    const char* error;
  };
  const Case cases[] = {{&failed, "The club project has ended."},
      {&all_played, "You have no match to play right now."},
      {&no_division, "You have no match to play right now."}};
  for (const Case& c : cases) {
    const GameState before = *c.state;
    GameRng rng{3};
    const auto started = start_live_match(*c.state, rng);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), c.error);
    EXPECT_EQ(*c.state, before);
    // The state still equals the seed, so a refusal has drawn nothing.
    EXPECT_EQ(rng.state, 3U);
  }
}

// Before the Founder Draft the U16 side plays its gateway fixtures live.
TEST(StartLiveMatchInTheGateway, PlaysTheU16Side) {
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
  game.phase = Phase::YouthGateway;
  game.player_team_senior.reset();
  game.gateway_competition = 800;
  // Team 5, the U16 side, is away to team 3 on day 21. The senior fixture 51 is earlier, yet must
  // be passed over.
  world.fixture(60, 800, 21, 3, 5);
  GameRng rng{3};
  ASSERT_TRUE(start_live_match(game, rng).has_value());
  EXPECT_EQ(game.live_match->fixture_id, 60U);
  EXPECT_FALSE(game.live_match->player_is_home);
  EXPECT_EQ(game.day, 21U);
}

}  // namespace
}  // namespace veldmark
