/*
 * Tests run_scout_search, which charges the player's club 20000, generates five prospects without
 * a club and adds their ids to a shortlist of at most 24. The tests share a world and check the
 * booking, the refusals that must leave the state as it was and the limit on the shortlist. One of
 * them repeats the expected draws from an equal seed to work out which prospects should appear.
 */
#include "rules/scouting_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "rules/market_world.h"
#include "rules/squad_plan.h"
#include "worldgen/names.h"
#include "worldgen/player_generation.h"

namespace veldmark {
namespace {

class ScoutSearch : public ::testing::Test {
 protected:
  // The balance pays for exactly one sweep, so a test that runs more has to raise it first.
  void SetUp() override {
    game.country.id = 3;
    game.country.adjective = "Iberian";
    find_by_id(game.clubs, 11)->finance.balance = 20000;
  }
  testing::WorldBuilder world = testing::market_world();
  // Refers into world, so it must stay declared after it: members are initialised in that order.
  GameState& game = world.game;
};

TEST_F(ScoutSearch, CostsTwentyThousand) {
  GameRng rng{1};
  ASSERT_TRUE(run_scout_search(game, rng, "domestic").has_value());
  const Finance& finance = find_by_id(game.clubs, 11)->finance;
  EXPECT_EQ(finance.balance, 0);
  ASSERT_EQ(finance.ledger.size(), 1U);
  EXPECT_EQ(finance.ledger[0], (LedgerEntry{30, -20000, "Scouting sweep"}));
  EXPECT_EQ(game.scouting_pool, (std::vector<std::uint64_t>{5000, 5001, 5002, 5003, 5004}));
  for (const std::uint64_t id : game.scouting_pool) {
    const Player& prospect = *find_by_id(game.players, id);
    EXPECT_FALSE(prospect.club.has_value());
    EXPECT_FALSE(prospect.team.has_value());
  }
}

TEST_F(ScoutSearch, IsRefusedWithoutTheMoney) {
  find_by_id(game.clubs, 11)->finance.balance = 19999;
  GameState no_club = game;
  no_club.player_club = 99;
  for (GameState* state : {&game, &no_club}) {
    const GameState before = *state;
    GameRng rng{1};
    const auto result = run_scout_search(*state, rng, "youth");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "A scouting sweep costs 20000 — not enough funds.");
    EXPECT_EQ(*state, before);
    // The seed is untouched, so a refusal comes before the first draw.
    EXPECT_EQ(rng.state, 1U);
  }
}

// Each prospect is a quality draw, the player generator with the focus's
// ages and the walked plan position, then a name of the country's style.
TEST_F(ScoutSearch, WalksThePlanInStepsOfTwoWithTheFocusAges) {
  struct Case {
    std::string focus;
    std::size_t shortlisted;
    std::vector<std::size_t> plan_entries;
    std::uint8_t min_age;
    std::uint8_t max_age;
    bool youth;
    Difficulty difficulty;
  };
  // The walk starts at the number already shortlisted and goes up by two, wrapping at the plan's
  // end: from 21 it takes 23, 25 and 27, and 29 becomes entry 1. The focus is matched by case, so
  // "Youth" gets the same ages as "domestic".
  const Case cases[] = {
      {"domestic", 0, {0, 2, 4, 6, 8}, 20, 29, false, Difficulty::Easy},
      {"youth", 21, {21, 23, 25, 27, 1}, 15, 17, true, Difficulty::Medium},
      {"bargains", 3, {3, 5, 7, 9, 11}, 28, 33, false, Difficulty::Hard},
      {"Youth", 0, {0, 2, 4, 6, 8}, 20, 29, false, Difficulty::Medium},
  };
  const std::vector<Position> plan = squad_position_plan(senior_squad_counts);
  for (const Case& c : cases) {
    GameState start = game;
    start.difficulty = c.difficulty;
    start.scouting_pool.assign(c.shortlisted, 1);
    const int base = 58 - 5 * static_cast<int>(c.difficulty);

    // generate_player takes the state as well as the generator, so the replay gets its own copy
    // and start stays untouched for the real call.
    GameState expected = start;
    GameRng replay{77};
    std::vector<Player> prospects;
    for (const std::size_t entry : c.plan_entries) {
      // One draw is added to a base that falls by 5 per step of difficulty, and the sum is capped
      // at 86.
      const auto quality = static_cast<std::uint8_t>(std::min<int>(base + static_cast<int>(replay.below(21)), 86));
      Player prospect = generate_player(expected, replay,
          {.country = 3, .profile = start.country.profile, .min_age = c.min_age, .max_age = c.max_age,
              .position = plan[entry], .quality = quality, .youth = c.youth}).value();
      const PersonName name = person_name(replay, "Iberian");
      prospect.first_name = name.first_name;
      prospect.last_name = name.last_name;
      prospects.push_back(prospect);
    }

    GameRng rng{77};
    ASSERT_TRUE(run_scout_search(start, rng, c.focus).has_value()) << c.focus;
    // Equal end states mean that the search made no draws beyond the replayed ones.
    EXPECT_EQ(rng.state, replay.state) << c.focus;
    ASSERT_GE(start.players.size(), 5U);
    EXPECT_TRUE(std::equal(prospects.begin(), prospects.end(), start.players.end() - 5)) << c.focus;
    EXPECT_EQ(start.scouting_pool.size(), std::min<std::size_t>(c.shortlisted + 5, 24)) << c.focus;
  }
}

// Five sweeps use up the 100000 and make 25 prospects, 5000 to 5024. That is one too many, so the
// oldest leaves the shortlist and its player record goes too.
TEST_F(ScoutSearch, KeepsTheTwentyFourNewestAndDeletesTheRest) {
  find_by_id(game.clubs, 11)->finance.balance = 100'000;
  GameRng rng{5};
  for (int sweep = 0; sweep < 5; ++sweep) {
    ASSERT_TRUE(run_scout_search(game, rng, "domestic").has_value());
  }
  ASSERT_EQ(game.scouting_pool.size(), 24U);
  EXPECT_EQ(game.scouting_pool.front(), 5001U);
  EXPECT_EQ(game.scouting_pool.back(), 5024U);
  EXPECT_EQ(find_by_id(game.players, 5000), nullptr);
  EXPECT_NE(find_by_id(game.players, 5001), nullptr);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.balance, 0);
}

TEST_F(ScoutSearch, WithoutIdsLeftChangesNothing) {
  // At most four ids remain, one too few for a sweep. Comparing the whole state shows that no fee
  // was taken and no prospect left behind.
  game.ids.next = std::numeric_limits<std::uint64_t>::max() - 3;
  const GameState before = game;
  GameRng rng{5};
  const auto result = run_scout_search(game, rng, "domestic");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(game, before);
}

}  // namespace
}  // namespace veldmark
