/*
 * Exercises buying a player from a rival club, from the refusals through the seller's decision to
 * the completed move. There are two kinds of "no": a request that cannot be made comes back as an
 * error, while a bid the seller turns down is a normal outcome with accepted set to false. The
 * tests pass in their own generator, so they can also check how many random draws a bid used.
 */
#include "rules/transfers_buy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "rules/market_world.h"
#include "sim/rng_support.h"
#include "state/play_limits.h"

namespace veldmark {
namespace {

using testing::rng_giving;
using testing::steps_between;

// Player 201 of Rival A: overall 60 at 24, valued at 1,600,000; the user has
// 5,000,000.
class BuyPlayer : public ::testing::Test {
 protected:
  // Declared before game, which refers into it: members are initialised in declaration order.
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
  // Static, so that the lambdas in the case tables can use it without a capture; a capturing
  // lambda would not convert to the plain function pointer they are stored in.
  static constexpr std::uint64_t target = 201;
  static constexpr std::int64_t value = 1'600'000;
};

TEST_F(BuyPlayer, RefusesInOrderAndChangesNothing) {
  struct Case {
    const char* what;
    void (*arrange)(GameState&);
    std::uint64_t player;
    std::int64_t fee;
    std::string error;
  };
  // Several cases break more than one rule to prove the order of the checks. The first has a live
  // match, no senior team and an unknown player 999, and must report the match. The full squad is
  // paired with a fee of 5,000,001, one above the balance, and must report the squad. Its list is
  // padded with repeats of 101, so entries are counted, not distinct players.
  const Case cases[] = {
      {"a live match open, before any other check",
          [](GameState& g) {
            g.player_team_senior.reset();
            g.live_match = LiveMatch{.fixture_id = 1};
          },
          999, 1, "Finish the match in progress first."},
      {"no senior team", [](GameState& g) { g.player_team_senior.reset(); }, 999, 1,
          "You need a senior squad before you can buy players (after the Founder Draft)."},
      {"no such player", [](GameState&) {}, 999, 1, "No such player."},
      {"no team", [](GameState& g) { find_by_id(g.players, target)->team.reset(); }, target, 1,
          "That player isn't at a club."},
      {"no club", [](GameState& g) { find_by_id(g.players, target)->club.reset(); }, target, 1,
          "That player isn't at a club."},
      {"own player", [](GameState& g) { find_by_id(g.players, target)->club = 11; }, target, 1,
          "That player is already yours."},
      {"a full senior squad, before the balance",
          [](GameState& g) { find_by_id(g.teams, 1)->players.resize(team_players_limit, 101); }, target, 5'000'001,
          "Your senior squad is full at 64 players — accept a rival's bid or let a contract run out before you buy "
          "another."},
      {"one euro too much", [](GameState&) {}, target, 5'000'001,
          "You can't afford 5000001 — check your balance."},
      {"no club of the user", [](GameState& g) { g.player_club = 99; }, target, 1,
          "You can't afford 1 — check your balance."},
  };
  for (const Case& c : cases) {
    GameState arranged = game;
    c.arrange(arranged);
    const GameState before = arranged;
    // The state must still be 7 afterwards: a refusal may not use up a draw, or later random
    // events would shift.
    GameRng rng{7};
    const auto outcome = buy_player(arranged, rng, c.player, c.fee);
    ASSERT_FALSE(outcome.has_value()) << c.what;
    EXPECT_EQ(outcome.error(), c.error) << c.what;
    EXPECT_EQ(arranged, before) << c.what;
    EXPECT_EQ(rng.state, 7U) << c.what;
  }
}

TEST_F(BuyPlayer, DecidesByTheValueWithOneDrawBetweenEightyFiveAndAHundredPercent) {
  struct Case {
    std::int64_t fee;
    GameRng rng;
    bool accepted;
    std::uint64_t draws;
  };
  // For a value of 1,600,000 the lower bound is 1,360,000. The full value is accepted and
  // 1,359,999 rejected without a draw; at exactly 1,360,000 one draw decides, the lowest output
  // accepting and the highest rejecting.
  const Case cases[] = {
      {value, GameRng{1}, true, 0},
      {value * 85 / 100, rng_giving(0), true, 1},            // the chance roll succeeds
      {value * 85 / 100, rng_giving(~0ULL), false, 1},       // and fails
      {value * 85 / 100 - 1, rng_giving(0), false, 0},
  };
  for (const Case& c : cases) {
    GameState copy = game;
    // Works on a copy, because c.rng is needed as the starting point for counting the draws.
    GameRng rng = c.rng;
    const auto outcome = buy_player(copy, rng, target, c.fee);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->accepted, c.accepted) << c.fee;
    EXPECT_EQ(steps_between(c.rng, rng), c.draws) << c.fee;
  }
}

TEST_F(BuyPlayer, ARejectedBidChangesNothing) {
  const GameState before = game;
  GameRng rng{3};
  const auto outcome = buy_player(game, rng, target, 1000);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->accepted);
  EXPECT_EQ(outcome->message, "Rival A rejected the bid — they value P 201 at around 1600000.");
  EXPECT_EQ(game, before);
}

TEST_F(BuyPlayer, AnAcceptedBidMovesThePlayerMoneyAndContract) {
  game.contracts.push_back({77, target, 12, 0, 5, 900, ContractStatus::Active});
  find_by_id(game.players, target)->contract = 77;
  find_by_id(game.players, target)->season_minutes = 450;
  GameRng rng{3};
  // The fee is above the value, so the seller accepts whatever the seed, and it equals the whole
  // balance, which shows that spending down to exactly 0 is allowed.
  const auto outcome = buy_player(game, rng, target, 5'000'000);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->accepted);
  EXPECT_EQ(outcome->message, "Rival A accepted — P 201 is yours.");

  EXPECT_EQ(std::ranges::count(find_by_id(game.teams, 2)->players, target), 0);
  EXPECT_EQ(find_by_id(game.teams, 1)->players.back(), target);
  const Player& bought = *find_by_id(game.players, target);
  EXPECT_EQ(bought.club, 11U);
  EXPECT_EQ(bought.team, 1U);
  EXPECT_EQ(bought.season_minutes, 0U);
  EXPECT_EQ(bought.contract, 5000U);
  // The new contract takes id 5000, the only id the purchase uses.
  EXPECT_EQ(game.ids.next, 5001U);
  ASSERT_EQ(game.contracts.size(), 2U);
  EXPECT_EQ(game.contracts[0].club, 12U);  // the old contract is left as it is
  // The wage of 1200 is what a player of overall 60 demands: 200 + 10 × 10². His former 900 is not
  // carried over.
  EXPECT_EQ(game.contracts[1], (Contract{5000, target, 11, 2, 5, 1200, ContractStatus::Active}));

  const Finance& buyer = find_by_id(game.clubs, 11)->finance;
  EXPECT_EQ(buyer.balance, 0);
  EXPECT_EQ(buyer.weekly_wages, 1200);
  ASSERT_EQ(buyer.ledger.size(), 1U);
  EXPECT_EQ(buyer.ledger[0], (LedgerEntry{30, -5'000'000, "Transfer in: P 201"}));
  EXPECT_EQ(find_by_id(game.clubs, 12)->finance.balance, 5'000'000);
  EXPECT_TRUE(find_by_id(game.clubs, 12)->finance.ledger.empty());
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "Signed P 201", "P 201 joins from Rival A for 5000000.", "transfer"}));
}

// The balance has room for 10 more but 1,600,000 comes in. The sum stops at the largest 64-bit
// value instead of overflowing, which is undefined for signed integers.
TEST_F(BuyPlayer, NeverOverflowsTheSellersBalance) {
  find_by_id(game.clubs, 12)->finance.balance = std::numeric_limits<std::int64_t>::max() - 10;
  GameRng rng{3};
  ASSERT_TRUE(buy_player(game, rng, target, value).value().accepted);
  EXPECT_EQ(find_by_id(game.clubs, 12)->finance.balance, std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace veldmark
