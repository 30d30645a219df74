#pragma once

// The parts of world generation that build on the squad plan and the
// starting-country table.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "rules/squad_plan.h"
#include "rules/starting_countries.h"
#include "sim/game_rng.h"
#include "state/country.h"
#include "state/game_state.h"
#include "state/player.h"

namespace veldmark {

// One generated player per position of the squad plan, in plan order, each
// with the next id of the game's counter, named from the generic style and
// attached to no club or team. Fails only when the game has no ids left.
std::expected<std::vector<Player>, std::string> generate_squad(GameState& game, GameRng& rng, std::uint64_t country,
                                                               const CountryProfile& profile,
                                                               const SquadCounts& counts, std::uint8_t min_age,
                                                               std::uint8_t max_age, std::uint8_t quality,
                                                               bool youth);

Country country_from_template(const CountryTemplate& country_template, std::uint64_t id, std::uint64_t seed,
                              SimTier tier);

}  // namespace veldmark
