#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// Sells the player of a rival club's offer: he joins the bidder's senior
// team, his contracts with the user's club end, the fee is paid in and every
// offer for him is withdrawn. An offer whose player is gone, is no longer
// the user's, or whose bidder has no senior team no longer stands, and
// nothing changes. Draws nothing.
std::expected<std::string, std::string> accept_incoming_offer(GameState& game, std::uint64_t offer_id);

}  // namespace veldmark
