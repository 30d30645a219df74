#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace veldmark {

// Deletes every player record with this id and every contract that names
// him: a contract never outlives its player. Team lists are the caller's.
void delete_player_and_contracts(GameState& game, std::uint64_t player_id);

}  // namespace veldmark
