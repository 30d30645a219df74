#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "state/game_state.h"

namespace veldmark {

// The fee for a shortlisted player: 300 × g² (at least 2000) up to 18,
// 1500 × g² (at least 5000) from 19 to 29, half that (at least 5000) from 30,
// with g = max(overall, 42) − 40.
std::int64_t scouting_fee(std::uint8_t overall, std::uint8_t age);

// Signs a shortlisted player on a three-season contract at his wage demand:
// up to 18 into the U16 squad, older into the senior squad, which must exist.
// Draws nothing.
std::expected<void, std::string> sign_scouted_player(GameState& game, std::uint64_t player_id);

}  // namespace veldmark
