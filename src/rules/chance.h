#pragma once

#include "sim/game_rng.h"

namespace veldmark {

// One generator step, true when its real is below p held to [0, 1]: p <= 0
// never succeeds, p >= 1 always does, and the step is taken either way.
inline bool chance(GameRng& rng, double p) { return rng.chance(p); }

}  // namespace veldmark
