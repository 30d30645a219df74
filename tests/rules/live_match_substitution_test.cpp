/*
 * Checks substitutions in a live match: who may come on, who may go off, and in what order the
 * refusals are tested. Every test begins with the match kicked off on day 7 and nobody yet
 * replaced. A successful change is followed through the line-up, the count of substitutions and
 * the list of players who appeared, while a refused one must leave the whole game as it was.
 */
#include "rules/live_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/live_match_world.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;

// The user's eleven is 101 … 111; 112 … 114 are on the bench.
class LiveSubstitution : public ::testing::Test {
 protected:
  void SetUp() override {
    GameRng rng{12};
    ASSERT_TRUE(start_live_match(game, rng).has_value());
    ASSERT_EQ(game.live_match->home_lineup.size(), 11U);
    // The tests bring 112 on as a substitute, so he must not have been picked for the eleven.
    ASSERT_EQ(std::ranges::count(game.live_match->home_lineup, 112U), 0);
  }
  testing::WorldBuilder world = testing::live_world();
  GameState& game = world.game;
};

TEST_F(LiveSubstitution, ReplacesThePlayerInHisPlace) {
  // A copy, since the line-up in the game changes with the substitution.
  const Ids lineup = game.live_match->home_lineup;
  const std::uint64_t off = lineup[4];
  ASSERT_TRUE(make_live_sub(game, off, 112).has_value());
  Ids expected = lineup;
  expected[4] = 112;
  EXPECT_EQ(game.live_match->home_lineup, expected);
  EXPECT_EQ(game.live_match->subs_used, 1);
  EXPECT_EQ(game.live_match->player_appeared.back(), 112U);

  // Back on again: he appears once.
  ASSERT_TRUE(make_live_sub(game, 112, off).has_value());
  ASSERT_TRUE(make_live_sub(game, off, 112).has_value());
  EXPECT_EQ(std::ranges::count(game.live_match->player_appeared, 112U), 1);
  // Eleven starters and 112 make 12. The starter who went off and returned isn't added again
  // either, though three substitutions were used.
  EXPECT_EQ(game.live_match->player_appeared.size(), 12U);
  EXPECT_EQ(game.live_match->subs_used, 3);
}

TEST_F(LiveSubstitution, RefusesInOrderAndChangesNothing) {
  const std::uint64_t on_pitch = game.live_match->home_lineup[0];
  struct Case {
    const char* what;
    void (*arrange)(GameState&);
    std::uint64_t off;
    std::uint64_t on;
    std::string error;
  };
  // The first three cases pass 0 for both players, which would fail the pitch check too, so their
  // messages prove that the state of the match is tested first.
  const Case cases[] = {
      {"no match", [](GameState& g) { g.live_match.reset(); }, 0, 0, "No match is in progress."},
      {"over, with no substitution used", [](GameState& g) { g.live_match->minute = 90; }, 0, 0,
          "The match is over."},
      {"five used", [](GameState& g) { g.live_match->subs_used = 5; }, 0, 0, "You've used all 5 substitutions."},
      {"off not on the pitch", [](GameState&) {}, 112, 113, "That player isn't on the pitch."},
      {"an opponent off", [](GameState&) {}, 201, 113, "That player isn't on the pitch."},
      {"on already playing", [](GameState&) {}, on_pitch, game.live_match->home_lineup[1],
          "That substitute isn't available."},
      {"on of another team", [](GameState&) {}, on_pitch, 301, "That substitute isn't available."},
      {"on without a record", [](GameState&) {}, on_pitch, 999, "That substitute isn't available."},
      {"on playing for the opponents, though now of the user's team",
          [](GameState& g) {
            ASSERT_EQ(std::ranges::count(g.live_match->away_lineup, 201U), 1);
            // Moving 201 to team 1 gets him past the team check, which leaves his place in the
            // opposing line-up as the reason to refuse him.
            find_by_id(g.players, 201)->team = 1;
          },
          on_pitch, 201, "That substitute isn't available."},
      {"on injured until tomorrow", [](GameState& g) { find_by_id(g.players, 112)->injured_until_day = 8; },
          on_pitch, 112, "That substitute isn't available."},
      {"on sent off in this match",
          [](GameState& g) {
            // Taken out of the line-up as well, so that the refusal comes from the sending-off and
            // not from his being on the pitch.
            std::erase(g.live_match->home_lineup, 105U);
            g.live_match->sent_off.push_back(105);
          },
          on_pitch, 105, "That substitute isn't available."},
  };
  for (const Case& c : cases) {
    GameState arranged = game;
    c.arrange(arranged);
    // Taken after the arrangement, so the comparison sees just what the refused call did.
    const GameState before = arranged;
    const auto result = make_live_sub(arranged, c.off, c.on);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_EQ(arranged, before) << c.what;
  }
}

TEST_F(LiveSubstitution, TakesAPlayerInjuredUntilToday) {
  // Kick-off moved the game to day 7, so an injury until day 7 is over, while one until day 8, as
  // in the refusals above, still rules him out.
  find_by_id(game.players, 112)->injured_until_day = 7;
  find_by_id(game.players, 113)->suspended_games = 2;  // the three checks are the only ones
  EXPECT_TRUE(make_live_sub(game, game.live_match->home_lineup[0], 112).has_value());
  EXPECT_TRUE(make_live_sub(game, game.live_match->home_lineup[1], 113).has_value());
}

TEST_F(LiveSubstitution, TheSixthIsRefused) {
  const std::uint64_t off = game.live_match->home_lineup[0];
  for (int n = 0; n < 5; ++n) {
    // The two swap places: 112 comes on when n is 0, 2 and 4, and goes off when it is 1 and 3.
    ASSERT_TRUE(make_live_sub(game, n % 2 == 0 ? off : 112, n % 2 == 0 ? 112 : off).has_value());
  }
  // After five swaps 112 is on the pitch and the starter is off, so this request is wrong on both
  // counts; the limit is still the reason given, because it is tested first.
  EXPECT_EQ(make_live_sub(game, off, 112).error(), "You've used all 5 substitutions.");
}

}  // namespace
}  // namespace veldmark
