#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace veldmark {

// The next expansion of a ground: its new capacity, what it costs and how
// much quality it adds.
struct StadiumExpansion {
  std::uint32_t capacity = 0;
  std::int64_t cost = 0;
  std::uint8_t quality_gain = 0;
};

// Nothing at the top tier (60,000 seats or more).
std::optional<StadiumExpansion> next_stadium_expansion(std::uint32_t capacity);

inline constexpr std::uint8_t max_facility_level = 5;

// 50,000 x (level + 1) squared; nothing at the top level.
std::optional<std::int64_t> facility_upgrade_cost(std::uint8_t level);

// "Training Pitches", "Gym & Strength Centre", ...
std::string_view facility_display_name(FacilityKind kind);

// Expands the user's ground to its next tier and pays for it.
std::expected<void, std::string> upgrade_stadium(GameState& game);

// Raises the user's facility named by a view key ("gym_strength") by one level
// and pays for it.
std::expected<void, std::string> upgrade_facility(GameState& game, std::string_view key);

}  // namespace veldmark
