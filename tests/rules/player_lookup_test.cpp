/*
 * Looks up players by id and gets back their positions in the game's player list, not pointers or
 * copies. The tests build small lists by hand and mostly turn the positions back into ids to
 * compare them. They fix the order of the answer, the treatment of unknown and repeated ids, and
 * its validity while the list grows.
 */
#include "rules/player_lookup.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/world_builder.h"

namespace veldmark {
namespace {

std::vector<std::uint64_t> ids_at(const GameState& game, const std::vector<std::size_t>& positions) {
  std::vector<std::uint64_t> ids;
  for (const std::size_t p : positions) {
    ids.push_back(game.players.at(p).id);
  }
  return ids;
}

TEST(PlayersByIds, FollowsTheOrderOfTheIdsAndSkipsUnknownOnes) {
  GameState game;
  for (std::uint64_t id : {5, 9, 3, 7}) {
    game.players.push_back(testing::make_player(id, Position::CentralMidfielder, 50));
  }
  const std::vector<std::uint64_t> wanted{7, 42, 5, 3, 7};
  // The list holds 5, 9, 3, 7 at positions 0 to 3, so the answer is 3, 0, 2, 3: 42 drops out and
  // the repeated 7 appears twice.
  EXPECT_EQ(ids_at(game, players_by_ids(game, wanted)), (std::vector<std::uint64_t>{7, 5, 3, 7}));
  EXPECT_TRUE(players_by_ids(game, {}).empty());
}

TEST(PlayersByIds, FirstPlayerWithARepeatedIdCounts) {
  GameState game;
  game.players.push_back(testing::make_player(4, Position::CentralMidfielder, 50));
  game.players.push_back(testing::make_player(4, Position::Goalkeeper, 70));
  const std::vector<std::uint64_t> wanted{4};
  EXPECT_EQ(players_by_ids(game, wanted), std::vector<std::size_t>{0});
}

// The answer stays usable while players are added, as the draft and the
// youth intake do while they walk it.
TEST(PlayersByIds, AnswerSurvivesAppendsToThePlayerList) {
  GameState game;
  for (std::uint64_t id = 1; id <= 3; ++id) {
    game.players.push_back(testing::make_player(id, Position::CentralMidfielder, 50));
  }
  // Giving up spare capacity makes the appends below likely to move the list at once; positions
  // survive such a move, pointers would not.
  game.players.shrink_to_fit();
  const std::vector<std::uint64_t> wanted{3, 1};
  const auto positions = players_by_ids(game, wanted);
  for (std::uint64_t id = 100; id < 1100; ++id) {
    game.players.push_back(testing::make_player(id, Position::CentralForward, 60));
  }
  EXPECT_EQ(ids_at(game, positions), wanted);
}

}  // namespace
}  // namespace veldmark
