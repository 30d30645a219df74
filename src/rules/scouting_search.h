#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "sim/game_rng.h"
#include "state/game_state.h"
#include "state/play_limits.h"

namespace veldmark {

inline constexpr std::int64_t scouting_sweep_cost = 20000;

// Pays for a sweep that adds five prospects to the shortlist: "youth" finds
// 15- to 17-year-olds, "bargains" 28 to 33, anything else 20 to 29.
std::expected<void, std::string> run_scout_search(GameState& game, GameRng& rng, std::string_view focus);

}  // namespace veldmark
