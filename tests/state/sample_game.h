#pragma once

#include "state/game_state.h"

namespace veldmark {

// A small but complete game for tests: every list holds something, and every
// optional field of a nested record is present in one record and absent in
// another. The game's own optional fields (senior team, the three
// competitions, the live match) are all present; clear them for the other case.
GameState sample_game();

}  // namespace veldmark
