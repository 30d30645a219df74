#pragma once

// What must hold after every step of a scripted run through the rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "state/game_state.h"
#include "state/state_helpers.h"

namespace veldmark::testing {

// No player listed by teams of two different clubs, and every listed player
// exists and belongs to his team's club; every table adds up and counts each
// played fixture exactly once; no contract outlives its player and no player
// holds two contracts; no offer names a missing player; the user club's wage
// bill is the sum of its contracts' wages; shortlisted prospects belong to no
// club; a live match names an unplayed fixture.
inline void expect_run_invariants(const GameState& game, const std::string& step) {
  std::map<std::uint64_t, std::uint64_t> club_of_player;
  for (const Team& team : game.teams) {
    for (const std::uint64_t id : team.players) {
      const auto [at, added] = club_of_player.emplace(id, team.club);
      EXPECT_TRUE(added || at->second == team.club) << step << ": player " << id << " in two clubs' squads";
      const Player* player = find_by_id(game.players, id);
      if (player == nullptr) {
        ADD_FAILURE() << step << ": team " << team.id << " lists the missing player " << id;
      } else {
        EXPECT_EQ(player->club, team.club) << step << ": player " << id << " listed by team " << team.id;
      }
    }
  }

  std::set<std::uint64_t> fixture_ids;
  std::map<std::uint64_t, std::uint64_t> played_by_competition;
  for (const Fixture& fixture : game.fixtures) {
    EXPECT_TRUE(fixture_ids.insert(fixture.id).second) << step << ": fixture " << fixture.id << " twice";
    if (fixture.result) ++played_by_competition[fixture.competition];
  }
  for (const Standings& table : game.standings) {
    std::uint64_t played = 0, won = 0, lost = 0, scored = 0, conceded = 0;
    for (const TableRow& row : table.rows) {
      EXPECT_EQ(row.played, row.won + row.drawn + row.lost) << step << ": team " << row.team;
      EXPECT_EQ(row.points, 3 * row.won + row.drawn) << step << ": team " << row.team;
      played += row.played;
      won += row.won;
      lost += row.lost;
      scored += row.goals_for;
      conceded += row.goals_against;
    }
    EXPECT_EQ(won, lost) << step << ": competition " << table.competition;
    EXPECT_EQ(scored, conceded) << step << ": competition " << table.competition;
    EXPECT_EQ(played, 2 * played_by_competition[table.competition]) << step << ": competition " << table.competition;
  }

  std::int64_t wages = 0;
  std::set<std::uint64_t> contracted;
  for (const Contract& contract : game.contracts) {
    EXPECT_NE(find_by_id(game.players, contract.player), nullptr) << step << ": contract " << contract.id;
    EXPECT_TRUE(contracted.insert(contract.player).second)
        << step << ": player " << contract.player << " holds a second contract, " << contract.id;
    if (contract.club == game.player_club) wages += contract.wage;
  }
  for (const TransferOffer& offer : game.transfer_offers) {
    EXPECT_NE(find_by_id(game.players, offer.player), nullptr) << step << ": offer " << offer.id;
  }
  if (const Club* club = find_by_id(game.clubs, game.player_club)) {
    EXPECT_EQ(club->finance.weekly_wages, wages) << step << ": wage bill";
  }
  for (const std::uint64_t id : game.scouting_pool) {
    if (const Player* prospect = find_by_id(game.players, id)) {
      EXPECT_FALSE(prospect->club.has_value()) << step << ": shortlisted player " << id;
    }
  }
  if (game.live_match) {
    const Fixture* fixture = find_by_id(game.fixtures, game.live_match->fixture_id);
    ASSERT_NE(fixture, nullptr) << step;
    EXPECT_FALSE(fixture->result.has_value()) << step << ": live fixture already played";
  }
}

}  // namespace veldmark::testing
