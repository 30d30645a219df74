#pragma once

// The Primary Division that the Founder Draft creates around the user's new
// senior team.

#include <cstdint>
#include <expected>
#include <string>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// The division with `league_clubs` clubs: the user's senior team first, then
// generated rival clubs of rising strength, a double round robin from day 14
// one round a week, the competition and a table with every counter at 0.
// Fails only when the game has no record ids left; the caller then drops
// the game it was building.
std::expected<void, std::string> found_primary_division(GameState& game, GameRng& rng, std::uint64_t senior_team,
    std::uint32_t league_clubs);

}  // namespace veldmark
