#pragma once

// A senior season for the live-match tests: the user's team 1 (club 11
// "Harbour FC", players 101 … 111 and substitutes 112 … 114) and the rival
// teams 2 "Rival A", 3 "Rival B" and 4 "Rival C" in the division 900, on
// day 0. Fixtures: 40 on day 3 (3 v 2), the user's 51 on day 7 (1 v 2),
// 52 on day 7 (3 v 4) and 53 on day 14 (2 v 1).

#include <cstdint>
#include <stdexcept>
#include <string>

#include "rules/market_world.h"

namespace veldmark::testing {

inline constexpr std::uint64_t live_division = 900;

inline WorldBuilder live_world() {
  WorldBuilder world = market_world();
  GameState& game = world.game;
  game.day = 0;
  game.primary_division = live_division;
  world.club(14, "Rival C");
  add_market_team(world, 4, 14, TeamLevel::Senior);
  for (std::uint64_t id = 112; id <= 114; ++id) {
    Player substitute = make_player(id, Position::CentralMidfielder, 55);
    substitute.club = 11;
    substitute.team = 1;
    game.players.push_back(substitute);
    find_by_id(game.teams, 1)->players.push_back(id);
  }
  game.standings.push_back({live_division, {{.team = 1}, {.team = 2}, {.team = 3}, {.team = 4}}});
  world.fixture(40, live_division, 3, 3, 2);
  world.fixture(51, live_division, 7, 1, 2);
  world.fixture(52, live_division, 7, 3, 4);
  world.fixture(53, live_division, 14, 2, 1);
  return world;
}

inline const TableRow& table_row(const GameState& game, std::uint64_t team) {
  for (const TableRow& row : game.standings.front().rows) {
    if (row.team == team) {
      return row;
    }
  }
  throw std::logic_error("no table row for team " + std::to_string(team));
}

}  // namespace veldmark::testing
