#pragma once

// What a game read from a save may hold. A save file comes from anywhere (a
// friend, a download, another program), and every text and list it brings
// in is shown back in replies and written into the next save, so each is
// bounded when the game is loaded. Texts are measured in the bytes the game
// writes for them.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace veldmark {

// One bounded text or list: what the refusal calls it, what it counts, the
// most it may hold, and the largest the game holds of it.
struct LoadBound {
  std::string_view what;
  std::string_view unit;
  // The most that play holds of it, and the most a loaded game may hold.
  std::size_t play_limit;
  std::size_t limit;
  std::size_t (*largest)(const GameState& game);
};

// Every bound, in the order they are checked.
std::span<const LoadBound> load_bounds();

// The first bound, in that order, that the game holds more than, if any.
const LoadBound* first_bound_passed(const GameState& game);

// What passing the bound means, as the player reads it: "{what} holds more
// than {limit} {unit}", the limit's digits grouped in threes by commas.
std::string bound_passed_text(const LoadBound& bound);

// The refusal of a loaded game that holds more than the bound allows.
std::string load_bound_refusal(const LoadBound& bound);

}  // namespace veldmark
