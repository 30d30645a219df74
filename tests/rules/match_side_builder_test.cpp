/*
 * Builds match sides from a small hand-made world and compares the copied fields with the source.
 * One helper copies player data for a list of ids; the builder adds the club's name and the team's
 * tactics to such a list. Missing records are part of what is fixed here: an unknown player is
 * dropped, while a missing club or team falls back to a fixed name or to the default tactics.
 */
#include "rules/match_side_builder.h"

#include <gtest/gtest.h>

#include "state/default_tactics.h"
#include "rules/world_builder.h"

namespace veldmark {
namespace {

TEST(CollectSidePlayers, CopiesWhatTheEngineNeedsInIdOrder) {
  testing::WorldBuilder world;
  world.team(1, 1, {{Position::Goalkeeper, 50}, {Position::CentralForward, 60}});
  Player& forward = world.player(102);
  // Shooting 90, composure 80, pace 70, strength 60, dribbling 50, the rest 0:
  // CF rating 551 / 7.4 ≈ 74.46; with ability 70 the overall is 72.
  forward.attributes = {0, 50, 90, 0, 70, 60, 0, 0, 0, 0, 80, 0};
  forward.current_ability = 70;
  forward.condition = 64;

  // Id 7 matches no player, so three ids give two entries. The order asked for is kept: 102 comes
  // before 101 although the goalkeeper is listed first in the team.
  const std::vector<std::uint64_t> ids{102, 7, 101};
  const auto side = collect_side_players(world.game, ids);
  ASSERT_EQ(side.size(), 2u);
  EXPECT_EQ(side[0].player_id, 102u);
  EXPECT_EQ(side[0].attributes, forward.attributes);
  EXPECT_EQ(side[0].overall, 72);
  EXPECT_EQ(side[0].condition, 64);
  EXPECT_EQ(side[0].position, Position::CentralForward);
  EXPECT_EQ(side[1].player_id, 101u);
  EXPECT_EQ(side[1].overall, 50);
  EXPECT_EQ(side[1].position, Position::Goalkeeper);
}

TEST(BuildMatchSide, NamesTheClubAndCopiesTheTactics) {
  testing::WorldBuilder world;
  world.club(10, "Harbour Town");
  world.team(1, 10, testing::full_squad(50));
  world.team(2, 77, testing::full_squad(50));  // club missing

  struct Case {
    std::uint64_t team;
    const char* club_name;
    Tactics tactics;
  };
  const Case cases[] = {
      {1, "Harbour Town", world.game.teams[0].tactics},
      {2, "Unknown", world.game.teams[1].tactics},
      {3, "Unknown", default_tactics()},
  };
  // The same ids serve all three cases, even team 3, which does not exist, so the list alone
  // decides who plays.
  const std::vector<std::uint64_t> ids{101, 102, 201};
  for (const Case& c : cases) {
    const MatchSide side = build_match_side(world.game, c.team, ids);
    EXPECT_EQ(side.club_name, c.club_name) << c.team;
    EXPECT_EQ(side.team_id, c.team);
    EXPECT_EQ(side.tactics, c.tactics) << c.team;
    ASSERT_EQ(side.players.size(), 3u);
    EXPECT_EQ(side.players[2].player_id, 201u);
  }
}

TEST(DefaultTactics, AreTheGeneratedTeamsTactics) {
  const Tactics t = default_tactics();
  EXPECT_EQ(t.formation, "4-3-3");
  EXPECT_EQ(t.mentality, Mentality::Balanced);
  EXPECT_EQ(t.pressing, 55);
  EXPECT_EQ(t.defensive_line, 50);
  EXPECT_EQ(t.tempo, 55);
  EXPECT_EQ(t.width, 55);
  EXPECT_TRUE(t.lineup.empty());
  EXPECT_TRUE(t.positions.empty());
}

}  // namespace
}  // namespace veldmark
