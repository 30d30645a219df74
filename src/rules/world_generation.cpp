/*
 * Builds squads and countries as plain values for the caller to place. The squad's players are not
 * added to game.players here, so the caller has to store them and set their club and team.
 */
#include "rules/world_generation.h"

#include "worldgen/player_generation.h"

namespace veldmark {

std::expected<std::vector<Player>, std::string> generate_squad(GameState& game, GameRng& rng, std::uint64_t country,
                                                               const CountryProfile& profile,
                                                               const SquadCounts& counts, std::uint8_t min_age,
                                                               std::uint8_t max_age, std::uint8_t quality,
                                                               bool youth) {
  const std::vector<Position> plan = squad_position_plan(counts);
  std::vector<Player> squad;
  squad.reserve(plan.size());
  // Players share one rng and one id counter, so the plan's order decides which draws and which id
  // each position gets.
  for (const Position position : plan) {
    auto player = generate_player(game, rng,
        PlayerSpec{.country = country,
            .profile = profile,
            .min_age = min_age,
            .max_age = max_age,
            .position = position,
            .quality = quality,
            .youth = youth});
    // One failure drops the whole local squad: the caller gets the error, never a partial list.
    if (!player) return std::unexpected(player.error());
    squad.push_back(std::move(*player));
  }
  return squad;
}

// Name, adjective and profile come from the template, the rest from the caller; members of Country
// not named here keep their defaults.
Country country_from_template(const CountryTemplate& country_template, std::uint64_t id, std::uint64_t seed,
                              SimTier tier) {
  return {.id = id,
      .name = country_template.name,
      .adjective = country_template.adjective,
      .profile = country_template.profile,
      .tier = tier,
      .seed = seed};
}

}  // namespace veldmark
