#pragma once

// A small senior-phase world for the market, contract and scouting tests:
// the user's club 11 "Harbour FC" (senior team 1, U16 team 5) and the rival
// clubs 12 "Rival A" (senior team 2) and 13 "Rival B" (senior team 3). Every
// squad is a full eleven of quality 60 whose players belong to their club
// and team; player ids are team × 100 + 1 … 11.

#include <cmath>
#include <cstdint>
#include <string>

#include "rules/world_builder.h"
#include "sim/game_rng.h"
#include "sim/rng_support.h"
#include "state/game_state.h"
#include "state/state_helpers.h"

namespace veldmark::testing {

inline constexpr std::uint64_t market_user_club = 11;

inline void add_market_team(WorldBuilder& world, std::uint64_t team, std::uint64_t club, TeamLevel level) {
  Team& added = world.team(team, club, full_squad(60));
  added.level = level;
  for (const std::uint64_t id : added.players) {
    world.player(id).club = club;
    world.player(id).team = team;
  }
  find_by_id(world.game.clubs, club)->teams.push_back(team);
}

inline WorldBuilder market_world() {
  WorldBuilder world;
  GameState& game = world.game;
  game.phase = Phase::Senior;
  game.difficulty = Difficulty::Medium;
  game.player_club = market_user_club;
  game.player_team_senior = 1;
  game.player_team_u16 = 5;
  game.season_index = 2;
  game.day = 30;
  game.ids.next = 5000;
  world.club(11, "Harbour FC").is_player_club = true;
  world.club(12, "Rival A");
  world.club(13, "Rival B");
  find_by_id(game.clubs, 11)->finance.balance = 5'000'000;
  find_by_id(game.clubs, 11)->reputation = 40;
  add_market_team(world, 1, 11, TeamLevel::Senior);
  add_market_team(world, 5, 11, TeamLevel::U16);
  add_market_team(world, 2, 12, TeamLevel::Senior);
  add_market_team(world, 3, 13, TeamLevel::Senior);
  return world;
}

// A contract of the user's club for the player, also named by his record.
inline Contract& give_contract(WorldBuilder& world, std::uint64_t contract_id, std::uint64_t player_id,
    std::uint32_t end_season, std::uint32_t wage) {
  world.player(player_id).contract = contract_id;
  return world.game.contracts.emplace_back(Contract{contract_id, player_id, market_user_club, 0, end_season, wage,
      ContractStatus::Active});
}

// A generator whose next real is the smallest multiple of 2^-53 not below
// r, so that a draw of exactly a threshold can be made (0 <= r < 1).
inline GameRng rng_with_real(double r) {
  return rng_giving(static_cast<std::uint64_t>(std::ceil(r * 9007199254740992.0)) << 11);
}

}  // namespace veldmark::testing
