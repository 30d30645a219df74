#pragma once

#include "state/game_state.h"

namespace veldmark {

// Run at a season end with the new season index: contracts of the user's
// club that ended before this season leave with their players; the rest are
// marked Expiring in their last season and Active before it, and the inbox
// lists the deals entering their final year.
void contract_expiry_notice(GameState& game);

}  // namespace veldmark
