#pragma once

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// At a season end, rival senior clubs bid for up to three players of the
// user's senior squad: one real per candidate until three offers stand, then
// a bidder and a fee step for each offer made.
void generate_rival_offers(GameState& game, GameRng& rng);

}  // namespace veldmark
