/*
 * Checks how matches between computer clubs are played and recorded. play_ai_fixture picks both
 * elevens, runs the match engine with the caller's generator and writes the result, the table
 * rows, the minutes and the condition into the game; simulate_fixtures_until does the same for the
 * fixtures that fall due. Each test starts from the small world built in SetUp. Since the game and
 * the generator are changed in place, tests copy them first where they need to compare afterwards.
 */
#include "rules/computer_fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rules/lineup.h"
#include "rules/match_side_builder.h"
#include "rules/world_builder.h"
#include "sim/match_engine.h"

namespace veldmark {
namespace {

constexpr std::uint64_t league = 900;
constexpr std::uint64_t cup = 901;

// Four clubs with one team each (teams 1 … 4, players 101 … 111, 201 … 211,
// ...), a league table, and fixtures on days 0, 7, 9, 10 and 14.
class ComputerFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::uint64_t t = 1; t <= 4; ++t) {
      world.club(10 + t, "Club " + std::to_string(t));
      world.team(t, 10 + t, testing::full_squad(static_cast<std::uint8_t>(40 + 10 * t)));
    }
    // The table starts without rows; a team gets its row when its first match is recorded. The cup
    // has no table here.
    world.game.standings.push_back({league, {}});
    world.fixture(50, league, 0, 1, 2);
    world.fixture(51, league, 7, 3, 4);
    world.fixture(52, cup, 7, 2, 3);
    world.fixture(53, league, 9, 4, 1);
    world.fixture(54, league, 10, 2, 4);
    world.fixture(55, league, 14, 3, 1);
  }

  // The reference points into the fixture list, so it must not be kept across a call that adds a
  // fixture. An unknown id throws and fails the test.
  const Fixture& fixture(std::uint64_t id) const {
    for (const Fixture& f : world.game.fixtures) {
      if (f.id == id) {
        return f;
      }
    }
    throw std::logic_error("no fixture");
  }

  std::vector<std::uint64_t> played() const {
    std::vector<std::uint64_t> ids;
    for (const Fixture& f : world.game.fixtures) {
      if (f.result) {
        ids.push_back(f.id);
      }
    }
    return ids;
  }

  testing::WorldBuilder world;
  GameRng rng{20240611};
};

TEST_F(ComputerFixtures, PlaysTheMatchAndRecordsEverything) {
  // The same lineups, sides and generator state, taken before the call, give the score that
  // play_ai_fixture must reach.
  GameState expected_game = world.game;
  GameRng expected_rng = rng;
  const auto home_eleven = auto_lineup(expected_game, 1);
  const auto away_eleven = auto_lineup(expected_game, 2);
  const MatchResult expected = simulate_match(expected_rng, build_match_side(expected_game, 1, home_eleven),
      build_match_side(expected_game, 2, away_eleven));

  const FixtureOutcome outcome = play_ai_fixture(world.game, 50, rng);

  EXPECT_TRUE(outcome.played);
  EXPECT_EQ(outcome.home_goals, expected.home_goals);
  EXPECT_EQ(outcome.away_goals, expected.away_goals);
  EXPECT_EQ(fixture(50).result, expected);
  // The match engine's draws are the only ones.
  EXPECT_EQ(rng.state, expected_rng.state);

  const auto& rows = world.game.standings[0].rows;
  ASSERT_EQ(rows.size(), 2u);
  std::uint32_t points = 0;
  for (const TableRow& row : rows) {
    EXPECT_EQ(row.played, 1u);
    points += row.points;
  }
  // A draw gives 1 + 1 points, a win 3 + 0.
  EXPECT_EQ(points, expected.home_goals == expected.away_goals ? 2u : 3u);

  // Every starter: 90 minutes; stamina 50 costs 22 − 5 = 17 condition.
  for (const auto* eleven : {&home_eleven, &away_eleven}) {
    ASSERT_EQ(eleven->size(), 11u);
    for (const std::uint64_t id : *eleven) {
      EXPECT_EQ(world.player(id).season_minutes, 90u) << id;
      EXPECT_EQ(world.player(id).condition, 100 - (22 - world.player(id).attributes.stamina / 9)) << id;
    }
  }
  EXPECT_EQ(world.player(301).season_minutes, 0u);
}

TEST_F(ComputerFixtures, ConditionLossDependsOnStamina) {
  struct Case {
    std::uint8_t stamina, condition, after;
  };
  // The loss is 22 less a ninth of the stamina rounded down, at least 8, and condition stops at 0.
  // Stamina 100 with condition 5 loses 11 and ends at 0 rather than −6.
  const Case cases[] = {
      {100, 100, 89},  // 22 − 11
      {0, 100, 78},    // 22
      {8, 50, 28},     // ⌊8 / 9⌋ = 0
      {117, 50, 41},   // 22 − 13 = 9
      {126, 50, 42},   // 22 − 14 = 8
      {200, 50, 42},   // 22 − 22 = 0, held at 8
      {255, 100, 92},  // 22 − 28 counts as 0, held at 8
      {100, 5, 0},     // never below 0
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, since fixture 50 can be played only once.
    testing::WorldBuilder w = world;
    w.player(103).attributes.stamina = c.stamina;
    w.player(103).condition = c.condition;
    GameRng r = rng;
    ASSERT_TRUE(play_ai_fixture(w.game, 50, r).played);
    EXPECT_EQ(w.player(103).condition, c.after) << int{c.stamina} << " / " << int{c.condition};
  }
}

TEST_F(ComputerFixtures, FixtureWithAResultIsNeverReplayed) {
  ASSERT_TRUE(play_ai_fixture(world.game, 50, rng).played);
  const GameState after_first = world.game;
  const GameRng rng_after_first = rng;

  const FixtureOutcome again = play_ai_fixture(world.game, 50, rng);
  EXPECT_FALSE(again.played);
  EXPECT_EQ(world.game, after_first);
  EXPECT_EQ(rng.state, rng_after_first.state);

  // Day 0 is within both bounds, so fixture 50 is skipped only because it has a result.
  simulate_fixtures_until(world.game, rng, std::vector<std::uint64_t>{league}, {}, 0, 1);
  EXPECT_EQ(world.game, after_first);
  EXPECT_EQ(rng.state, rng_after_first.state);
}

TEST_F(ComputerFixtures, MissingFixtureChangesNothing) {
  const GameState before = world.game;
  const GameRng rng_before = rng;
  const FixtureOutcome outcome = play_ai_fixture(world.game, 4242, rng);
  EXPECT_FALSE(outcome.played);
  EXPECT_EQ(outcome.home_goals, 0);
  EXPECT_EQ(world.game, before);
  EXPECT_EQ(rng.state, rng_before.state);
}

TEST_F(ComputerFixtures, SimulatesTheDueFixturesOfTheGivenCompetitions) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> competitions;
    std::vector<std::uint64_t> excluded;
    std::uint32_t last_day, day_limit;
    std::vector<std::uint64_t> played;
  };
  // The last day is included and the day limit is not: fixture 54 on day 10 stays out under a
  // limit of 10 and comes in with last day 10 and limit 11. Excluding team 1 drops fixtures 50, 53
  // and 55, where it plays at home or away.
  const std::vector<Case> cases{
      {"days 0 to 9", {league}, {}, 9, 10, {50, 51, 53}},
      {"the day limit bounds too", {league}, {}, 30, 10, {50, 51, 53}},
      {"last day bounds too", {league}, {}, 7, 30, {50, 51}},
      {"limit at the earliest day", {league}, {}, 30, 0, {}},
      {"both competitions", {cup, league}, {}, 10, 11, {50, 51, 52, 53, 54}},
      {"no competitions", {}, {}, 30, 30, {}},
      {"excluded team at home or away, even overdue", {league, cup}, {1}, 30, 30, {51, 52, 54}},
  };
  for (const Case& c : cases) {
    testing::WorldBuilder w = world;
    GameRng r = rng;
    simulate_fixtures_until(w.game, r, c.competitions, c.excluded, c.last_day, c.day_limit);
    std::vector<std::uint64_t> ids;
    for (const Fixture& f : w.game.fixtures) {
      if (f.result) {
        ids.push_back(f.id);
      }
    }
    EXPECT_EQ(ids, c.played) << c.name;
  }
}

// Same generator, fixtures one after another in list order.
TEST_F(ComputerFixtures, PlaysInFixtureListOrderWithOneGenerator) {
  testing::WorldBuilder one_by_one = world;
  GameRng r = rng;
  // Playing the same fixtures by hand uses up the generator in the same order; any other order
  // would hand the matches different draws.
  for (const std::uint64_t id : {50, 51, 53}) {
    ASSERT_TRUE(play_ai_fixture(one_by_one.game, id, r).played);
  }
  simulate_fixtures_until(world.game, rng, std::vector<std::uint64_t>{league}, {}, 9, 10);
  EXPECT_EQ(world.game, one_by_one.game);
  EXPECT_EQ(rng.state, r.state);
  EXPECT_EQ(played(), (std::vector<std::uint64_t>{50, 51, 53}));
}

TEST_F(ComputerFixtures, TeamWithoutPlayersStillPlays) {
  // Team 2 is left empty and meets a team with no record; the match is still simulated and the
  // table gets two rows.
  world.game.teams[1].players.clear();
  world.fixture(60, league, 21, 2, 77);  // team 77 does not exist
  const FixtureOutcome outcome = play_ai_fixture(world.game, 60, rng);
  EXPECT_TRUE(outcome.played);
  ASSERT_TRUE(fixture(60).result.has_value());
  EXPECT_EQ(world.game.standings[0].rows.size(), 2u);
}

}  // namespace
}  // namespace veldmark
