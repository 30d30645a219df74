#pragma once

#include <expected>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// The refusal of a signing into the user's academy when it holds as many
// players as a team may, saying at which season's end a place frees by
// itself; nothing while it has room or is missing.
std::expected<void, std::string> check_room_in_academy(const GameState& game);

}  // namespace veldmark
