#include "rules/contracts_expiry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "json/writer.h"
#include "rules/market_world.h"
#include "state/play_limits.h"

namespace veldmark {
namespace {

bool names_missing_player(const GameState& game) {
  return std::ranges::any_of(game.contracts, [&](const Contract& c) { return find_by_id(game.players, c.player) == nullptr; });
}

// Season index 2 has just begun: 101's deal ended in season 1, 102's runs
// out this season, 103's next season.
class ContractExpiry : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::give_contract(world, 71, 101, 1, 900);
    testing::give_contract(world, 72, 102, 2, 500);
    testing::give_contract(world, 73, 103, 3, 400).status = ContractStatus::Expiring;
    game.contracts.push_back({74, 201, 12, 0, 0, 100, ContractStatus::Active});  // another club's: untouched
    game.contracts.push_back({75, 101, 12, 0, 0, 100, ContractStatus::Active});  // 101's old deal elsewhere
    find_by_id(game.clubs, 11)->finance.weekly_wages = 1800;
  }
  testing::WorldBuilder world = testing::market_world();
  GameState& game = world.game;
};

TEST_F(ContractExpiry, ReleasesEndedDealsWithTheirPlayers) {
  contract_expiry_notice(game);
  EXPECT_EQ(find_by_id(game.players, 101), nullptr);
  EXPECT_EQ(std::ranges::count(find_by_id(game.teams, 1)->players, 101U), 0);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 900);
  // No contract outlives its player, whichever club it is with.
  EXPECT_FALSE(names_missing_player(game));
  ASSERT_EQ(game.contracts.size(), 3U);
  EXPECT_EQ(game.contracts[0].id, 72U);
  EXPECT_EQ(game.contracts[0].status, ContractStatus::Expiring);
  EXPECT_EQ(game.contracts[1].id, 73U);
  EXPECT_EQ(game.contracts[1].status, ContractStatus::Active);
  EXPECT_EQ(game.contracts[2], (Contract{74, 201, 12, 0, 0, 100, ContractStatus::Active}));

  ASSERT_EQ(game.inbox.size(), 2U);
  EXPECT_EQ(game.inbox[1], (InboxItem{30, "P 101 leaves on a free",
      "P 101's contract expired and they left the club.", "contract"}));
  EXPECT_EQ(game.inbox[0], (InboxItem{30, "1 deal(s) entering the final year",
      "Renew them before they can leave: P 102.", "contract"}));
}

TEST_F(ContractExpiry, ListsEveryFinalYearDealAndBillsTheDealsLeft) {
  game.season_index = 3;  // 102's deal ended too; 103's last season begins
  testing::give_contract(world, 76, 104, 3, 100);
  find_by_id(game.clubs, 11)->finance.weekly_wages = 1000;  // had drifted below the contracts' 1900
  contract_expiry_notice(game);
  EXPECT_EQ(find_by_id(game.clubs, 11)->finance.weekly_wages, 400 + 100);
  EXPECT_EQ(game.inbox[0].title, "2 deal(s) entering the final year");
  EXPECT_EQ(game.inbox[0].body, "Renew them before they can leave: P 103, P 104.");
}

// A Founder Draft graduate is listed by the U16 side as well as the senior
// side; he leaves both.
TEST_F(ContractExpiry, TakesTheReleasedPlayerOffEveryList) {
  find_by_id(game.teams, 5)->players.push_back(101);
  contract_expiry_notice(game);
  for (const Team& team : game.teams) {
    EXPECT_EQ(std::ranges::count(team.players, 101U), 0) << "team " << team.id;
  }
}

TEST_F(ContractExpiry, OfAMissingPlayerStillEndsWithAnEmptyName) {
  std::erase_if(game.players, [](const Player& p) { return p.id == 101; });
  contract_expiry_notice(game);
  EXPECT_EQ(game.inbox[1].title, " leaves on a free");
  EXPECT_FALSE(names_missing_player(game));
}

// Play holds a club to contracts_limit contracts, and the notice names them
// all; a game loaded from a file may hold twice as many, with names twice as
// long, and its notice stops with "…" within what play makes.
TEST(ContractNotice, NamesEveryPlayerInPlayAndStopsShortPastIt) {
  const struct {
    std::size_t contracts;
    std::size_t name_part_bytes;
    bool cut;
  } cases[] = {{contracts_limit, person_name_bytes, false}, {2 * contracts_limit, 2 * person_name_bytes, true}};
  for (const auto& c : cases) {
    testing::WorldBuilder world = testing::market_world();
    const std::string name = std::string(c.name_part_bytes, 'F') + " " + std::string(c.name_part_bytes, 'L');
    for (std::uint64_t id = 9000; id < 9000 + c.contracts; ++id) {
      world.game.players.push_back(Player{.id = id, .first_name = std::string(c.name_part_bytes, 'F'),
                                          .last_name = std::string(c.name_part_bytes, 'L')});
      testing::give_contract(world, id, id, 2, 100);
    }
    contract_expiry_notice(world.game);
    const std::string& body = world.game.inbox.front().body;
    EXPECT_LE(json::written_size(body), contracts_notice_bytes) << c.contracts;
    EXPECT_EQ(body.ends_with(", \u2026."), c.cut) << c.contracts;
    std::size_t named = 0;
    for (std::size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + 1)) ++named;
    if (c.cut) {
      EXPECT_LT(named, c.contracts);
    } else {
      EXPECT_EQ(named, c.contracts);
    }
  }
}

TEST(ContractTimeline, ExpiringInItsLastSeasonReleasedAtTheNextSeasonEnd) {
  struct Case {
    std::uint32_t season;
    bool kept;
    ContractStatus status;
  };
  const Case cases[] = {{4, true, ContractStatus::Active}, {5, true, ContractStatus::Expiring}, {6, false, {}}};
  for (const Case& c : cases) {
    testing::WorldBuilder world = testing::market_world();
    testing::give_contract(world, 71, 101, 5, 900);
    world.game.season_index = c.season;
    contract_expiry_notice(world.game);
    ASSERT_EQ(world.game.contracts.size(), c.kept ? 1U : 0U) << c.season;
    EXPECT_EQ(find_by_id(world.game.players, 101) != nullptr, c.kept) << c.season;
    if (c.kept) {
      EXPECT_EQ(world.game.contracts[0].status, c.status) << c.season;
    }
  }
}

}  // namespace
}  // namespace veldmark
