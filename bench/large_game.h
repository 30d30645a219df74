#pragma once

// A large game of the shape a career saves, for the save benchmarks.

#include "state/game_state.h"

namespace veldmark::bench {

// About 1,000 players and `seasons` seasons of a 20-club league, every match
// with its events and ratings. Three seasons save as about 7 MB.
GameState large_game(int seasons);

}  // namespace veldmark::bench
