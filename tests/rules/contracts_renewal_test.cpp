/*
 * Checks evaluate_renewal, which weighs an offer to a contracted player and settles it with a draw
 * from the generator. A missing contract or player is refused before the draw, with nothing
 * changed. Otherwise the draw is compared with a chance built from wage, minutes and ambition:
 * below it the contract is rewritten and the wage bill counted again, above it only news is
 * posted. rng_with_real sets the draw, so a test can choose the outcome.
 */
#include "rules/contracts_renewal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/market_world.h"
#include "sim/rng_support.h"

namespace veldmark {
namespace {

using testing::rng_with_real;

// Player 101: overall 60, demand 1200, on 900 a week until season 2; 102
// earns the rest of the 5000 bill.
class Renewal : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::give_contract(world, 71, 101, 2, 900).status = ContractStatus::Expiring;
    testing::give_contract(world, 72, 102, 4, 4100);
    find_by_id(game.clubs, 11)->finance.weekly_wages = 5000;
  }
  testing::WorldBuilder world = testing::market_world();
  // Refers into world, so changes through either name reach the same state.
  GameState& game = world.game;
};

TEST_F(Renewal, RefusesWithoutAContractOrAPlayer) {
  GameState no_player = game;
  // Contract 71 stays behind, so the lookup gets past the contract and fails on the player.
  std::erase_if(no_player.players, [](const Player& p) { return p.id == 101; });
  struct Case {
    GameState* state;
    std::uint64_t player;
    const char* error;
  };
  const Case cases[] = {{&game, 103, "That player has no contract with your club."},
      {&no_player, 101, "No such player."}};
  for (const Case& c : cases) {
    const GameState before = *c.state;
    GameRng rng{9};
    const auto outcome = evaluate_renewal(*c.state, rng, c.player, 2, 1000);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), c.error);
    EXPECT_EQ(*c.state, before);
    EXPECT_EQ(rng.state, 9U);
  }
}

TEST_F(Renewal, AcceptanceChanceWeighsWageMinutesAndAmbition) {
  struct Case {
    std::uint32_t wage;
    std::uint32_t minutes;
    std::uint8_t reputation;
    double chance;
  };
  // The wage counts from 60 % of the 1200 demand up to 120 %: 1080 is 90 %, so (0.9 − 0.6) / 0.6 =
  // 0.5. Minutes add 0.2 at most, reached by 900, so 3600 add no more. The sum is held between
  // 0.03 and 0.97.
  const Case cases[] = {
      {720, 0, 48, 0.03},      // 60 % of the demand: nothing but the floor
      {1080, 0, 48, 0.5},      // 90 %: half way
      {1440, 0, 48, 0.97},     // 120 %: the ceiling
      {1080, 900, 48, 0.7},    // 900 minutes: the whole playing-time term
      {1080, 0, 47, 0.3},      // 60 is above 47 + 12: ambition costs 0.2
      {0, 3600, 47, 0.03},     // no wage: 0.2 − 0.2 and the floor
      {0, 3600, 48, 0.2},
  };
  for (const Case& c : cases) {
    // One draw just below and one just above the expected chance pin it to within a billionth.
    for (const double r : {c.chance - 1e-9, c.chance + 1e-9}) {
      GameState copy = game;
      find_by_id(copy.players, 101)->season_minutes = c.minutes;
      find_by_id(copy.clubs, 11)->reputation = c.reputation;
      GameRng rng = rng_with_real(r);
      const auto outcome = evaluate_renewal(copy, rng, 101, 2, c.wage);
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(outcome->accepted, r < c.chance) << c.wage << " " << c.minutes << " " << r;
    }
  }
}

TEST_F(Renewal, HoldsTheYearsToOneToFour) {
  // Asking for 0 years gives 1 and asking for 9 gives 4; the message names the years granted, not
  // those asked.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {9, 4}};
  for (const auto& [asked, years] : cases) {
    GameState copy = game;
    GameRng rng = rng_with_real(0.0);
    const auto outcome = evaluate_renewal(copy, rng, 101, asked, 0);  // the floor still accepts a 0 draw
    ASSERT_TRUE(outcome.value().accepted);
    EXPECT_EQ(copy.contracts[0].end_season, 2 + years) << asked;
    EXPECT_EQ(outcome->message, "P 101 accepted — tied down for " + std::to_string(years) + " more year(s).");
  }
}

TEST_F(Renewal, AnAcceptedDealRewritesTheContractAndTheWageBill) {
  GameRng rng = rng_with_real(0.0);
  const auto outcome = evaluate_renewal(game, rng, 101, 3, 600);
  ASSERT_TRUE(outcome.value().accepted);
  // Three years on from season 2 is season 5; the bill falls from 5000 to 600 + 4100 = 4700.
  EXPECT_EQ(game.contracts[0], (Contract{71, 101, 11, 0, 5, 600, ContractStatus::Active}));
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 4700);
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "P 101 renews", "P 101 signs a new 3-year deal.", "contract"}));
}

// The bill had drifted to nothing: a renewal now bills every deal again
// instead of adding the raise to the wrong figure.
TEST_F(Renewal, AnAcceptedDealBillsEveryContract) {
  // Adding the raise to this would give 0 + (600 − 900) = −300.
  find_by_id(game.clubs, 11)->finance.weekly_wages = 0;
  GameRng rng = rng_with_real(0.0);
  ASSERT_TRUE(evaluate_renewal(game, rng, 101, 3, 600).value().accepted);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 600 + 4100);
}

TEST_F(Renewal, ARejectionOnlyPostsTheNews) {
  const std::vector<Contract> contracts = game.contracts;
  // 0.99 lies above the 0.97 ceiling, so even 5000 a week is turned down.
  GameRng rng = rng_with_real(0.99);
  const auto outcome = evaluate_renewal(game, rng, 101, 3, 5000);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->accepted);
  EXPECT_EQ(outcome->message, "P 101 rejected the offer — try improved terms.");
  EXPECT_EQ(game.contracts, contracts);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 5000);
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "P 101 rejects terms", "P 101 turned down the renewal offer.", "contract"}));
}

}  // namespace
}  // namespace veldmark
