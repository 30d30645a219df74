#pragma once

#include <expected>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// Deals wait for the final whistle: a sale or a purchase in mid-match would
// move a player who may be on the pitch, or on the other side's, to another
// club. The refusal while a live match is open, otherwise success.
std::expected<void, std::string> market_open(const GameState& game);

}  // namespace veldmark
