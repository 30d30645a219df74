#pragma once

#include <cstdint>
#include <vector>

#include "state/game_state.h"

namespace veldmark {

// Fit on `day` (no longer injured) and not suspended.
bool is_available(const Player& player, std::uint32_t day);

// The starting eleven of a team on the game's current day, 0 to 11 player
// ids. The team's stored line-up is used as it stands when it names eleven
// different available players of the team; otherwise the best available
// goalkeeper and the best available outfield players are picked. A team
// without eleven available players plays short. Reads the game only.
std::vector<std::uint64_t> auto_lineup(const GameState& game, std::uint64_t team_id);

}  // namespace veldmark
