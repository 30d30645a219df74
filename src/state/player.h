/*
 * Plain value records for one footballer: skills, growth traits, availability and links to other
 * records by id. Everything starts at zero or empty, and generate_player fills a blank Player step
 * by step, leaving club, team and contract unset.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/enums.h"

namespace veldmark {

// Twelve skill values; the game keeps each between 1 and 100.
struct Attributes {
  std::uint8_t passing = 0;
  std::uint8_t dribbling = 0;
  std::uint8_t shooting = 0;
  std::uint8_t defending = 0;
  std::uint8_t pace = 0;
  std::uint8_t strength = 0;
  std::uint8_t stamina = 0;
  std::uint8_t vision = 0;
  std::uint8_t decision_making = 0;
  std::uint8_t work_rate = 0;
  std::uint8_t composure = 0;
  std::uint8_t goalkeeping = 0;

  bool operator==(const Attributes&) const = default;
};

struct Player {
  std::uint64_t id = 0;
  std::string first_name{};
  std::string last_name{};
  std::uint64_t country = 0;
  std::uint8_t age = 0;
  Position position{};
  std::vector<Position> secondary_positions{};
  Attributes attributes{};
  std::uint8_t current_ability = 0;
  // The ceiling for growth: generate_player caps current_ability at this value, so a drawn ability
  // of 74 with a potential of 70 is stored as 70.
  std::uint8_t potential_ability = 0;
  std::uint8_t talent_level = 0;
  std::uint8_t growth_speed = 0;
  std::uint8_t development_drive = 0;
  std::uint8_t training_sensitivity = 0;
  // Generated as 25 to 28, or 28 to 31 for a goalkeeper. peak_age_high is then set 3 to 5 years
  // later.
  std::uint8_t peak_age_low = 0;
  std::uint8_t peak_age_high = 0;
  std::uint8_t development_volatility = 0;
  std::uint8_t role_flexibility = 0;
  std::uint8_t tactical_adaptability = 0;
  bool distinct_talent = false;
  std::uint8_t morale = 0;
  std::uint8_t condition = 0;
  std::uint32_t season_minutes = 0;
  // The player is injured while the game's day is below this.
  std::uint32_t injured_until_day = 0;
  std::uint8_t suspended_games = 0;
  std::optional<std::uint64_t> club{};
  std::optional<std::uint64_t> team{};
  std::optional<std::uint64_t> contract{};

  bool operator==(const Player&) const = default;
};

}  // namespace veldmark
