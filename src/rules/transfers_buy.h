#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "rules/transfers_deal_outcome.h"
#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// A bid of `fee` for another club's player. A bid of at least his market
// value is accepted, one of at least 85 % of it on one 45 % chance roll (the
// only draw), a lower one is rejected. An accepted bid moves him into the
// user's senior squad on a three-season contract at his wage demand.
std::expected<DealOutcome, std::string> buy_player(GameState& game, GameRng& rng, std::uint64_t player_id,
    std::int64_t fee);

}  // namespace veldmark
