#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "sim/game_rng.h"
#include "state/enums.h"
#include "state/game_state.h"
#include "state/staff_member.h"

namespace veldmark {

// A staff member with the next id of the game's counter, named from the
// style of `key`, his ability drawn around `mean` and his age by role; he
// belongs to no club yet. 15 steps. Fails only when the game has no ids left.
std::expected<StaffMember, std::string> generate_staff_member(GameState& game, GameRng& rng, std::uint64_t country,
                                                              StaffRole role, std::uint8_t mean, std::string_view key);

}  // namespace veldmark
