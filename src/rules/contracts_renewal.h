#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "rules/transfers_deal_outcome.h"
#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// Offers a player of the user's club a new deal of `years` (held to 1 … 4)
// at `wage` a week. He weighs the wage against his demand, his playing time
// and the club's standing, and accepts on one draw.
std::expected<DealOutcome, std::string> evaluate_renewal(GameState& game, GameRng& rng, std::uint64_t player_id,
    std::uint32_t years, std::uint32_t wage);

}  // namespace veldmark
