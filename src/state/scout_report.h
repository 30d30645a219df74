/*
 * A plain record of one assessment of a player, tied to the player by id and to a scout only when
 * one is set.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/enums.h"

namespace veldmark {

struct ScoutReport {
  std::uint64_t id = 0;
  std::uint64_t player = 0;
  std::optional<std::uint64_t> scout{};
  std::uint8_t current_ability_estimate = 0;
  std::uint8_t potential_estimate = 0;
  Position position_fit{};
  std::uint8_t confidence = 0;
  std::string notes{};

  bool operator==(const ScoutReport&) const = default;
};

}  // namespace veldmark
