#pragma once

// Who plays the live match: shared by its kick-off, substitutions and finish.

#include <cstdint>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// The senior team once there is one, the U16 team before.
std::uint64_t live_user_team(const GameState& game);

// The name of the team's club, or the empty text when either is missing.
std::string live_side_name(const GameState& game, std::uint64_t team_id);

}  // namespace veldmark
