/*
 * Holds a country's identity, simulation tier and seed together with its football profile, all as
 * plain values compared member by member. Default construction picks the first enumerator of each
 * scale, so an unfilled profile reads as VeryLow throughout with size Small, not as an average
 * country.
 */
#pragma once

#include <cstdint>
#include <string>

#include "state/enums.h"

namespace veldmark {

// The football profile of a country: fifteen seven-step scales and its size.
struct CountryProfile {
  Level population_scale{};
  Level football_culture{};
  Level youth_participation{};
  Level average_talent_quality{};
  Level elite_talent_frequency{};
  Level coaching_quality{};
  Level club_infrastructure{};
  Level financial_strength{};
  Level league_reputation{};
  Level scouting_visibility{};
  Level physical_bias{};
  Level technical_bias{};
  Level tactical_bias{};
  Level professionalism_bias{};
  Level export_culture{};
  CountrySize size{};

  bool operator==(const CountryProfile&) const = default;
};

struct Country {
  std::uint64_t id = 0;
  std::string name{};
  std::string adjective{};
  CountryProfile profile{};
  SimTier tier{};
  std::uint64_t seed = 0;

  bool operator==(const Country&) const = default;
};

}  // namespace veldmark
