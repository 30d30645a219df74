#pragma once

// Small hand-made leagues for the tests of the calendar and the season ends:
// the user's club 11 "Harbour FC" and rival clubs "Club 2", "Club 3", ...
// Fixtures are left to each test.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/world_builder.h"
#include "sim/game_rng.h"
#include "state/game_state.h"
#include "state/state_helpers.h"

namespace veldmark::testing {

inline constexpr std::uint64_t user_club = 11;
inline constexpr std::uint64_t division = 900;
inline constexpr std::uint64_t gateway = 800;
inline constexpr std::uint64_t u14_league = 801;

inline void add_table(GameState& game, std::uint64_t competition, const std::vector<std::uint64_t>& teams) {
  Standings table{competition, {}};
  for (const std::uint64_t team : teams) table.rows.push_back(TableRow{.team = team});
  game.standings.push_back(table);
}

// A team of `club` (created when missing, named "Harbour FC" for the user's
// club 11 and "Club {club − 10}" otherwise) with a fit squad of quality 50
// that belongs to both, entered in the club's team list.
inline void add_club_team(WorldBuilder& world, std::uint64_t team, std::uint64_t club, TeamLevel level) {
  if (find_by_id(world.game.clubs, club) == nullptr) {
    world.club(club, club == user_club ? std::string("Harbour FC") : "Club " + std::to_string(club - 10));
  }
  Team& added = world.team(team, club, full_squad(50));
  added.level = level;
  for (const std::uint64_t id : added.players) {
    world.player(id).club = club;
    world.player(id).team = team;
  }
  find_by_id(world.game.clubs, club)->teams.push_back(team);
}

// The senior phase: the user's senior team 1 and rival teams 2 … `teams`,
// all in the division 900 with an all-zero table.
inline WorldBuilder senior_world(std::uint64_t teams = 4) {
  WorldBuilder world;
  world.game.phase = Phase::Senior;
  world.game.player_club = user_club;
  world.game.player_team_senior = 1;
  world.game.primary_division = division;
  world.game.founder_draft_available = true;
  world.game.founder_draft_done = true;
  std::vector<std::uint64_t> ids;
  for (std::uint64_t t = 1; t <= teams; ++t) {
    add_club_team(world, t, 10 + t, TeamLevel::Senior);
    ids.push_back(t);
  }
  add_table(world.game, division, ids);
  return world;
}

// The Youth Gateway: the user's U16 team 1 and U14 team 2; rival U16 team 3
// (club 13) in the gateway 800 and rival U14 team 4 (club 14) in the U14
// league 801, both with tables.
inline WorldBuilder gateway_world() {
  WorldBuilder world;
  world.game.phase = Phase::YouthGateway;
  world.game.player_club = user_club;
  world.game.player_team_u16 = 1;
  world.game.player_team_u14 = 2;
  world.game.gateway_competition = gateway;
  world.game.u14_competition = u14_league;
  add_club_team(world, 1, user_club, TeamLevel::U16);
  add_club_team(world, 2, user_club, TeamLevel::U14);
  add_club_team(world, 3, 13, TeamLevel::U16);
  add_club_team(world, 4, 14, TeamLevel::U14);
  add_table(world.game, gateway, {1, 3});
  add_table(world.game, u14_league, {2, 4});
  return world;
}

inline std::vector<std::uint64_t> played_fixtures(const GameState& game) {
  std::vector<std::uint64_t> ids;
  for (const Fixture& fixture : game.fixtures) {
    if (fixture.result) ids.push_back(fixture.id);
  }
  return ids;
}

}  // namespace veldmark::testing
