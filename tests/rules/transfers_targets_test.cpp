/*
 * Checks the list of players offered to the user as transfer targets: who qualifies, how they are
 * ranked and where the list is cut. Ids are built as team × 100 + squad number, so an expected
 * order can be written out by arithmetic.
 */
#include "rules/transfers_targets.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/market_world.h"

namespace veldmark {
namespace {

std::vector<std::uint64_t> ids_of(const std::vector<const Player*>& players) {
  std::vector<std::uint64_t> ids;
  for (const Player* player : players) {
    ids.push_back(player->id);
  }
  return ids;
}

TEST(TransferTargets, RankRivalSeniorPlayersBestFirstKeepingTeamOrderOnTies) {
  testing::WorldBuilder world = testing::market_world();
  // Rival youth teams and the user's own players are never targets.
  testing::add_market_team(world, 6, 12, TeamLevel::U16);
  world.player(305).current_ability = 90;
  world.player(305).attributes = testing::attributes_of(90);
  world.player(202).current_ability = 70;
  world.player(202).attributes = testing::attributes_of(70);
  find_by_id(world.game.teams, 2)->players.push_back(999);  // no record: skipped

  // The two raised players lead, 90 before 70, although 305 belongs to the later team. The rest
  // tie, so they follow as 201, 203 … 211, then 301 … 304, 306 … 311.
  std::vector<std::uint64_t> expected{305, 202};
  for (const std::uint64_t team : {2, 3}) {
    for (std::uint64_t n = 1; n <= 11; ++n) {
      const std::uint64_t id = team * 100 + n;
      if (id != 305 && id != 202) {
        expected.push_back(id);
      }
    }
  }
  EXPECT_EQ(ids_of(transfer_targets(world.game)), expected);
}

// Seven rival senior teams of 11 give 77 candidates, so the cut falls among equal players and
// keeps the earliest.
TEST(TransferTargets, AreAtMostForty) {
  testing::WorldBuilder world = testing::market_world();
  for (std::uint64_t team = 20; team < 25; ++team) {
    world.club(team + 100, "Club");
    testing::add_market_team(world, team, team + 100, TeamLevel::Senior);
  }
  const std::vector<const Player*> targets = transfer_targets(world.game);
  ASSERT_EQ(targets.size(), 40U);
  EXPECT_EQ(targets.front()->id, 201U);
  EXPECT_EQ(targets.back()->id, 2107U);  // 22 of teams 2 and 3, then 11 of 20, 7 of 21
}

}  // namespace
}  // namespace veldmark
