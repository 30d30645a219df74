#pragma once

// What the save of a game holds, counted from the game without writing it:
// enough to tell cheaply whether the file it makes would load again.

#include <cstddef>
#include <string_view>

#include "state/game_state.h"

namespace veldmark {

struct SaveMeasure {
  // What reading the save spends of its budget, counted as the reader counts.
  std::size_t units = 0;
  // The bytes of all its texts, as held, before any escape.
  std::size_t text_bytes = 0;
  // How many levels in its deepest line is indented.
  std::size_t deepest = 0;
  // The most bytes a key (with its quotes and ": ") or a number, a name or
  // a word takes on a line.
  std::size_t widest_token = 0;
};

// The save of `game` labelled `label`, as write_save_text would write it.
SaveMeasure measure_save(const GameState& game, std::string_view label);

}  // namespace veldmark
