#pragma once

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// The summer intake of a senior season end: 2 to 9 prospects aged 15 or 16
// join the U16 squad, more and better with a bigger academy and reputation.
// A squad then above 28 lets its oldest players go, but never one who holds a
// contract with the club or belongs to another team, so a squad full of
// contracts lets the new prospects go too; the inbox counts and names only
// those who stay. Nothing happens when the U16 team cannot be found.
void youth_intake(GameState& game, GameRng& rng);

}  // namespace veldmark
