#pragma once

// Turning a team and its eleven into a side for the match engine.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/match_side.h"
#include "state/game_state.h"

namespace veldmark {

// The players with these ids as the engine sees them, in the order of the
// ids; ids without a player are skipped.
std::vector<SidePlayer> collect_side_players(const GameState& game, std::span<const std::uint64_t> player_ids);

// The club's name ("Unknown" when the team or its club is missing), the
// players, a copy of the team's tactics (the default tactics for a missing
// team) and the given team id.
MatchSide build_match_side(const GameState& game, std::uint64_t team_id, std::span<const std::uint64_t> player_ids);

}  // namespace veldmark
