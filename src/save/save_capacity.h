#pragma once

// What a save can keep. A game fits when it holds no more than any bound a
// loaded game is held to, and its own save, under any slot's name, reads
// within the reading budget and the file bound. Loading refuses a game that
// does not fit, so that a loaded game can always be saved again; saving
// refuses one, since play can grow a game past what loading allows, so that
// every save written loads. One check serves both, so the two cannot differ.

#include <expected>

#include "save/load_bounds.h"
#include "state/game_state.h"

namespace veldmark {

// How a game passes what a save can keep.
struct PastSaveCapacity {
  // The bound it holds more than; none when every bound holds but its save
  // would be too large to load.
  const LoadBound* bound = nullptr;
};

std::expected<void, PastSaveCapacity> check_save_capacity(const GameState& game);

}  // namespace veldmark
