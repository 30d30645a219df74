#pragma once

#include "state/game_state.h"

namespace veldmark {

// Sets the user club's weekly wage bill to the sum of the wages of its
// contracts. Every rule that adds, changes or ends a contract of the club
// calls it afterwards, so the bill cannot drift from the contracts: a bill
// kept by adding and subtracting differences lost players who joined before
// the Founder Draft and could fall below zero.
void recount_wage_bill(GameState& game);

}  // namespace veldmark
