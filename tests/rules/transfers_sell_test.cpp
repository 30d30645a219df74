#include "rules/transfers_sell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rules/market_world.h"

namespace veldmark {
namespace {

// Offers 600 and 601 for the user's player 101 (wage 900), offer 602 for 102.
class AcceptOffer : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::give_contract(world, 71, 101, 4, 900);
    testing::give_contract(world, 72, 102, 4, 500);
    game.transfer_offers = {{600, 101, 12, 1'500'000}, {601, 101, 13, 1'700'000}, {602, 102, 13, 800'000}};
    find_by_id(game.clubs, 11)->finance.weekly_wages = 1400;
  }
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
};

TEST_F(AcceptOffer, SellsThePlayerToTheBiddersSeniorTeam) {
  const auto reply = accept_incoming_offer(game, 600);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "Sold P 101 to Rival A for 1500000.");

  const Player& sold = world.player(101);
  EXPECT_EQ(sold.club, 12U);
  EXPECT_EQ(sold.team, 2U);
  EXPECT_FALSE(sold.contract.has_value());
  EXPECT_EQ(std::ranges::count(find_by_id(game.teams, 1)->players, 101U), 0);
  EXPECT_EQ(find_by_id(game.teams, 2)->players.back(), 101U);
  ASSERT_EQ(game.contracts.size(), 1U);
  EXPECT_EQ(game.contracts[0].player, 102U);
  // Both offers for him go; the offer for another player stays.
  ASSERT_EQ(game.transfer_offers.size(), 1U);
  EXPECT_EQ(game.transfer_offers[0].id, 602U);

  const Finance& finance = find_by_id(game.clubs, 11)->finance;
  EXPECT_EQ(finance.balance, 6'500'000);
  EXPECT_EQ(finance.weekly_wages, 500);
  ASSERT_EQ(finance.ledger.size(), 1U);
  EXPECT_EQ(finance.ledger[0], (LedgerEntry{30, 1'500'000, "Transfer out: P 101"}));
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "Sold P 101", "P 101 joins Rival A for 1500000.", "transfer"}));
}

TEST_F(AcceptOffer, BillsTheDealsLeftWhateverTheBillWas) {
  find_by_id(game.clubs, 11)->finance.weekly_wages = 300;  // had drifted below the contracts' 1400
  ASSERT_TRUE(accept_incoming_offer(game, 601).has_value());
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 500);
}

// A Founder Draft graduate is listed by the U16 side as well as the senior
// side: sold, he is in the buying club's squad only.
TEST_F(AcceptOffer, TakesTheSoldPlayerOffEveryListOfTheSellingClub) {
  find_by_id(game.teams, 5)->players.push_back(101);
  ASSERT_TRUE(accept_incoming_offer(game, 601).has_value());
  for (const Team& team : game.teams) {
    EXPECT_EQ(std::ranges::count(team.players, 101U), team.id == 3 ? 1 : 0) << "team " << team.id;
  }
}

TEST_F(AcceptOffer, WaitsForTheLiveMatchToFinish) {
  game.live_match = LiveMatch{.fixture_id = 1, .player_is_home = true, .home_lineup = {101}};
  const GameState before = game;
  const auto reply = accept_incoming_offer(game, 600);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Finish the match in progress first.");
  EXPECT_EQ(game, before);
}

// A stale offer must not pay for a player who is gone or no longer the
// user's, nor leave a player without a squad: it no longer stands.
TEST_F(AcceptOffer, AnOfferThatCannotBeCarriedOutChangesNothing) {
  struct Case {
    const char* what;
    std::uint64_t offer;
    void (*arrange)(GameState&);
  };
  const Case cases[] = {
      {"no such offer", 999, [](GameState&) {}},
      {"player deleted", 600, [](GameState& g) { std::erase_if(g.players, [](const Player& p) { return p.id == 101; }); }},
      {"player now at another club", 600, [](GameState& g) { find_by_id(g.players, 101)->club = 13; }},
      {"player without a club", 600, [](GameState& g) { find_by_id(g.players, 101)->club.reset(); }},
      {"bidder without a senior team", 600, [](GameState& g) { find_by_id(g.teams, 2)->level = TeamLevel::U16; }},
  };
  for (const Case& c : cases) {
    GameState arranged = game;
    c.arrange(arranged);
    const GameState before = arranged;
    const auto reply = accept_incoming_offer(arranged, c.offer);
    ASSERT_FALSE(reply.has_value()) << c.what;
    EXPECT_EQ(reply.error(), "That offer no longer stands.") << c.what;
    EXPECT_EQ(arranged, before) << c.what;
  }
}

// A bidder whose squad is full has no room: the sale waits, and nothing
// changes.
TEST_F(AcceptOffer, ABidderWithAFullSquadCannotTakeThePlayer) {
  find_by_id(game.teams, 2)->players.resize(team_players_limit, 201);
  const GameState before = game;
  const auto reply = accept_incoming_offer(game, 600);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), "Rival A has no room for P 101: their squad is full. Reject the offer, or wait for another.");
  EXPECT_EQ(game, before);
}

}  // namespace
}  // namespace veldmark
