#pragma once

// The attribute maps of player cards and match players. Goalkeeping is shown
// only for a goalkeeper.

#include "api/game_view.h"
#include "state/player.h"

namespace veldmark {

// All eleven outfield attributes, plus goalkeeping for a goalkeeper.
AttributeMap player_attribute_map(const Player& player);

// Pace, stamina, shooting, passing and defending, plus goalkeeping for a goalkeeper.
AttributeMap match_attribute_map(const Player& player);

}  // namespace veldmark
