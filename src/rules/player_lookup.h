#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "state/game_state.h"

namespace veldmark {

// The positions in game.players of the players with these ids, in the order
// of the ids; ids without a player are skipped, and a repeated id gives its
// player again.
//
// Positions rather than references: callers such as the draft, the youth
// intake and transfers append to game.players while they still use the list,
// and an append may move every record; a position stays valid across
// appends (only removing players invalidates it).
std::vector<std::size_t> players_by_ids(const GameState& game, std::span<const std::uint64_t> ids);

}  // namespace veldmark
