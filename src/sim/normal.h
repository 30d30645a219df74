#pragma once

#include "sim/game_rng.h"

namespace veldmark {

// Twelve reals summed in draw order, minus 6: roughly a standard normal value
// in [-6, 6). Always exactly twelve steps.
double standard_normal(GameRng& rng);

// mean + deviation × standard_normal, held to lower … upper (lower is applied
// first, so bounds given the wrong way round answer upper). Always twelve
// steps, whatever the arguments, so callers' draw counts never depend on the
// values drawn. Not rounded.
double clamped_normal(GameRng& rng, double mean, double deviation, double lower, double upper);

}  // namespace veldmark
