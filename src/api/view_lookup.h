#pragma once

// Lookups shared by the views. Each finds the first record with an id and
// answers nothing rather than failing when it is missing.

#include <cstdint>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// The first club whose id is the game's `player_club`; null when none is.
const Club* user_club(const GameState& game);

// The club of the first team with this id; null when the team or its club is missing.
const Club* team_club(const GameState& game, std::uint64_t team_id);

// The name of the first competition with this id; empty when none has it.
std::string competition_name(const GameState& game, std::uint64_t competition_id);

// The balance of the user's club; 0 without one.
std::int64_t user_club_balance(const GameState& game);

}  // namespace veldmark
