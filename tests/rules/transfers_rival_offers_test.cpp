#include "rules/transfers_rival_offers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rules/market_world.h"
#include "rules/transfers_values.h"
#include "sim/rng_support.h"

namespace veldmark {
namespace {

using testing::steps_between;

class RivalOffers : public ::testing::Test {
 protected:
  void make_star(std::uint64_t id) {
    world.player(id).current_ability = 100;
    world.player(id).attributes = testing::attributes_of(100);
  }
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
};

TEST_F(RivalOffers, NeedASeniorTeamAndRivalSeniorClubs) {
  make_star(101);
  GameState no_senior = game;
  no_senior.player_team_senior.reset();
  GameState no_rivals = game;
  for (Team& team : no_rivals.teams) {
    if (team.club != 11) team.level = TeamLevel::U16;
  }
  for (GameState* state : {&no_senior, &no_rivals}) {
    const GameState before = *state;
    GameRng rng{5};
    generate_rival_offers(*state, rng);
    EXPECT_EQ(*state, before);
    EXPECT_EQ(rng.state, 5U);
  }
}

TEST_F(RivalOffers, PlayersOfSixtyOrLessNeverGetOneButEachCostsADraw) {
  const GameState before = game;
  const GameRng start{5};
  GameRng rng = start;
  generate_rival_offers(game, rng);
  EXPECT_EQ(game, before);
  EXPECT_EQ(steps_between(start, rng), 11U);
}

// One star, first in the squad, steered to receive a bid. A club whose
// senior teams follow one another bids once: clubs 12 and 13 are the only
// two bidders, although three rival senior teams exist.
TEST_F(RivalOffers, DrawTheBidderAndTheFeeAroundTheValue) {
  make_star(104);
  auto& squad = find_by_id(game.teams, 1)->players;
  std::ranges::rotate(squad, std::ranges::find(squad, 104U));
  Team second_team_of_a = *find_by_id(game.teams, 3);
  second_team_of_a.id = 4;
  second_team_of_a.club = 12;
  second_team_of_a.players.clear();
  game.teams.insert(game.teams.begin() + 3, second_team_of_a);  // teams 1, 5, 2, 4, 3
  ASSERT_EQ(market_value(100, 24), 14'400'000);

  const GameRng start = testing::rng_with_real(0.0);
  GameRng replay = start;
  replay.next();
  const std::uint64_t bidder = replay.below(2) == 0 ? 12 : 13;
  const auto k = static_cast<double>(replay.below(36));

  GameRng rng = start;
  generate_rival_offers(game, rng);
  ASSERT_EQ(game.transfer_offers.size(), 1U);
  const TransferOffer& offer = game.transfer_offers[0];
  EXPECT_EQ(offer.id, 5000U);
  EXPECT_EQ(offer.player, 104U);
  EXPECT_EQ(offer.bidding_club, bidder);
  EXPECT_EQ(offer.fee, static_cast<std::int64_t>(14'400'000.0 * (1 + (k - 15) / 100)));
  EXPECT_EQ(game.ids.next, 5001U);
  EXPECT_EQ(steps_between(start, rng), 3U + 10U);  // the star's three, one for each other player
  ASSERT_EQ(game.inbox.size(), 1U);
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "1 transfer bid(s) received",
      "Rival clubs have made offers for your players — review them in the transfer centre.", "transfer"}));
}

TEST_F(RivalOffers, StopAtThreeOffersASeason) {
  for (std::uint64_t n = 1; n <= 11; ++n) make_star(100 + n);
  for (std::uint64_t id = 150; id < 170; ++id) {
    world.game.players.push_back(testing::make_player(id, Position::CentralForward, 100));
    find_by_id(game.teams, 1)->players.push_back(id);
  }
  const GameRng start{2024};
  GameRng rng = start;
  generate_rival_offers(game, rng);
  ASSERT_EQ(game.transfer_offers.size(), 3U);
  // One real per candidate up to the third offer, two more per offer.
  const auto& squad = find_by_id(game.teams, 1)->players;
  const auto considered = std::ranges::find(squad, game.transfer_offers[2].player) - squad.begin() + 1;
  EXPECT_LT(considered, 31);
  EXPECT_EQ(steps_between(start, rng), static_cast<std::uint64_t>(considered) + 6);
  for (const TransferOffer& offer : game.transfer_offers) {
    EXPECT_TRUE(offer.bidding_club == 12 || offer.bidding_club == 13);
    EXPECT_GE(offer.fee, 14'400'000 * 85 / 100);
    EXPECT_LE(offer.fee, 14'400'000 * 120 / 100);
  }
  EXPECT_EQ(game.inbox[0].title, "3 transfer bid(s) received");
}


// A generator that gives the star a bid, and whose pick of the bidder would
// land on `pick` of the two rivals were both bidding.
GameRng bid_landing_on(std::uint64_t pick) {
  for (std::uint64_t real = 0;; ++real) {
    const GameRng start = testing::rng_giving(real << 11);
    GameRng replay = start;
    replay.next();
    if (replay.below(2) == pick) return start;
  }
}

// A full rival squad has no room for the player it would bid for: whichever
// rival is full, the draw that would have picked it finds only the other.
TEST_F(RivalOffers, AFullRivalMakesNoBid) {
  make_star(101);
  struct Case {
    std::uint64_t full_team;
    std::uint64_t pick;
    std::uint64_t bidder;
  };
  const Case cases[] = {{2, 0, 13}, {3, 1, 12}};  // club 12's team 2 bids first, club 13's team 3 second
  for (const Case& c : cases) {
    GameState full = game;
    find_by_id(full.teams, c.full_team)->players.resize(team_players_limit, c.full_team * 100 + 1);
    GameRng rng = bid_landing_on(c.pick);
    generate_rival_offers(full, rng);
    ASSERT_EQ(full.transfer_offers.size(), 1U) << c.full_team;
    EXPECT_EQ(full.transfer_offers[0].bidding_club, c.bidder) << c.full_team;
  }
}

// Offers nobody answered give way to the newest, one for one.
TEST_F(RivalOffers, UnansweredOffersGiveWayToTheNewest) {
  make_star(101);
  for (std::uint64_t id = 0; id < transfer_offers_limit; ++id) game.transfer_offers.push_back({id + 1, 102, 12, 50'000});
  GameRng rng = testing::rng_with_real(0.0);
  generate_rival_offers(game, rng);
  ASSERT_EQ(game.transfer_offers.size(), transfer_offers_limit);
  EXPECT_EQ(game.transfer_offers.front().id, 2U);
  EXPECT_EQ(game.transfer_offers.back().player, 101U);
}

}  // namespace
}  // namespace veldmark
