#pragma once

// A save written as no save of the game is, but as loading accepts it: every
// record as an array of its fields in declaration order, with no white space.
// The same game takes a fraction of the bytes, so a file of a few MB holds a
// game that builds many times its size.

#include <string>

#include "save/save_records.h"
#include "state/game_state.h"

namespace veldmark::bench {

std::string array_form_save(const SaveMetadata& metadata, const GameState& game);

}  // namespace veldmark::bench
