#pragma once

#include <vector>

#include "state/game_state.h"

namespace veldmark {

// The 40 best players of the rival senior teams by overall rating, best
// first; equal ratings keep team order, then squad order. The pointers are
// valid until game.players next changes.
std::vector<const Player*> transfer_targets(const GameState& game);

}  // namespace veldmark
