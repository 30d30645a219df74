#pragma once

// The transfer market and the user's contract list.

#include "api/reply_views.h"
#include "state/game_state.h"

namespace veldmark {

TransferMarketView transfer_market_view(const GameState& game);

// One row per contract of the user's club whose player exists: expiring
// contracts first, then by wage, highest first.
ContractsView contracts_view(const GameState& game);

}  // namespace veldmark
