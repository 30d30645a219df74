#pragma once

// The Founder Draft pool as the draft screen shows it, read after the pool
// has been drawn.

#include "api/reply_views.h"
#include "state/game_state.h"

namespace veldmark {

FounderDraftPoolView founder_draft_pool_view(const GameState& game);

}  // namespace veldmark
