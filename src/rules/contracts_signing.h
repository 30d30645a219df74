#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace veldmark {

// A new Active contract of the user's club that starts this season and runs
// three more seasons. A season count at the end of its range stays there.
Contract signing_contract(const GameState& game, std::uint64_t contract_id, std::uint64_t player_id,
    std::uint32_t wage);

// The season a contract running `years` more seasons ends in.
std::uint32_t season_after(std::uint32_t season, std::uint32_t years);

}  // namespace veldmark
