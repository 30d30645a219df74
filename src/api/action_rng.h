#pragma once

#include "sim/game_rng.h"
#include "sim/seeds.h"
#include "state/game_state.h"

namespace veldmark {

// Uses up the game's next action number and seeds the command's generator
// from it. Commands that draw call this before any check of their own, so a
// refused call still moves the game to a new action number.
inline GameRng next_action_rng(GameState& game) {
  ++game.rng_nonce;
  return action_seed(game.world_seed, game.rng_nonce);
}

}  // namespace veldmark
