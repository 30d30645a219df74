#include "worldgen/player_generation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sim/normal.h"
#include "state/state_helpers.h"
#include "worldgen/level_value.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

// Potential around which a player of each talent level 0 … 10 is drawn.
constexpr std::array<double, 11> potential_base{55, 60, 65, 70, 75, 80, 85, 89, 93, 97, 100};

// Outfield attribute multipliers, rows passing … composure (attribute order
// without goalkeeping), columns the outfield positions in enum order
// WD CD DM CM AM WA CF.
constexpr std::array<std::array<double, 7>, 11> outfield_multipliers{{
    {1.0, 0.95, 1.1, 1.2, 1.15, 1.0, 0.95},   // passing
    {1.0, 0.75, 0.9, 1.05, 1.2, 1.25, 1.1},   // dribbling
    {0.7, 0.55, 0.75, 0.9, 1.1, 1.1, 1.3},    // shooting
    {1.1, 1.2, 1.15, 1.0, 0.75, 0.7, 0.6},    // defending
    {1.2, 0.95, 0.95, 0.95, 1.0, 1.3, 1.1},   // pace
    {0.95, 1.2, 1.1, 1.0, 0.85, 0.85, 1.15},  // strength
    {1.15, 1.0, 1.1, 1.15, 1.0, 1.05, 1.0},   // stamina
    {0.95, 0.9, 1.05, 1.15, 1.25, 1.0, 1.0},  // vision
    {1.0, 1.05, 1.15, 1.15, 1.1, 1.0, 1.05},  // decision_making
    {1.1, 1.0, 1.1, 1.1, 0.95, 1.0, 1.0},     // work_rate
    {0.95, 1.05, 1.05, 1.05, 1.15, 1.05, 1.2},  // composure
}};

// The secondary position a player of each position takes on an even and on
// an odd draw, in enum order; a goalkeeper never takes one.
constexpr std::array<std::array<Position, 2>, 8> secondary_candidates{{
    {Position::Goalkeeper, Position::Goalkeeper},
    {Position::WideAttacker, Position::CentralDefender},              // WD
    {Position::DefensiveMidfielder, Position::WideDefender},          // CD
    {Position::CentralMidfielder, Position::CentralDefender},         // DM
    {Position::DefensiveMidfielder, Position::AttackingMidfielder},   // CM
    {Position::CentralMidfielder, Position::WideAttacker},            // AM
    {Position::AttackingMidfielder, Position::CentralForward},        // WA
    {Position::AttackingMidfielder, Position::WideAttacker},          // CF
}};

struct NormalDraw {
  double mean;
  double deviation;
  double lower;
  double upper;
};

// A real stored into a byte: held to the byte range, fraction cut off.
std::uint8_t truncated_byte(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); }

std::uint8_t rounded_byte(double value) { return truncated_byte(std::round(value)); }

std::uint8_t truncated_normal(GameRng& rng, double mean, double deviation, double lower, double upper) {
  return truncated_byte(clamped_normal(rng, mean, deviation, lower, upper));
}

double bias(Level level) { return (level_value(level) - 55) / 45; }

}  // namespace

Attributes generate_attributes(GameRng& rng, Position position, std::uint8_t ability, const CountryProfile& profile) {
  const double a = ability;
  const double tech = bias(profile.technical_bias);
  const double tact = bias(profile.tactical_bias);
  const double phys = bias(profile.physical_bias);

  // In draw order: goalkeeping, passing, dribbling, shooting, defending,
  // pace, strength, stamina, vision, decision_making, work_rate, composure.
  std::array<NormalDraw, 12> draws{};
  if (position == Position::Goalkeeper) {
    draws = {{{1.05 * a, 6, 1, 100}, {4 * tech + 0.55 * a, 7, 1, 100}, {0.35 * a, 7, 1, 100},
        {0.2 * a, 7, 1, 100}, {0.45 * a, 7, 1, 100}, {0.5 * a + 4 * phys, 7, 1, 100},
        {0.7 * a + 8 * phys, 7, 1, 100}, {4 * phys + 0.55 * a, 7, 1, 100}, {0.55 * a, 7, 1, 100},
        {0.8 * a + 8 * tact, 7, 1, 100}, {0.65 * a, 7, 1, 100}, {0.85 * a, 7, 1, 100}}};
  } else {
    const auto column = static_cast<std::size_t>(position) - 1;
    const auto m = [&](std::size_t row) { return outfield_multipliers[row][column]; };
    draws = {{{0.12 * a, 4, 1, 30}, {m(0) * a + 8 * tech, 7, 1, 100}, {m(1) * a + 8 * tech, 7, 1, 100},
        {4 * tech + m(2) * a, 7, 1, 100}, {4 * tact + m(3) * a, 7, 1, 100}, {m(4) * a + 8 * phys, 7, 1, 100},
        {m(5) * a + 8 * phys, 7, 1, 100}, {m(6) * a + 8 * phys, 7, 1, 100},
        {m(7) * a + 8 * (0.3 * tact + 0.7 * tech), 7, 1, 100}, {m(8) * a + 8 * tact, 7, 1, 100},
        {m(9) * a, 7, 1, 100}, {m(10) * a, 7, 1, 100}}};
  }

  std::array<std::uint8_t, 12> values{};
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const NormalDraw& d = draws[i];
    values[i] = rounded_byte(clamped_normal(rng, d.mean, d.deviation, d.lower, d.upper));
  }
  return {.passing = values[1],
      .dribbling = values[2],
      .shooting = values[3],
      .defending = values[4],
      .pace = values[5],
      .strength = values[6],
      .stamina = values[7],
      .vision = values[8],
      .decision_making = values[9],
      .work_rate = values[10],
      .composure = values[11],
      .goalkeeping = values[0]};
}

std::expected<Player, std::string> generate_player(GameState& game, GameRng& rng, const PlayerSpec& spec) {
  const auto id = allocate_id(game);
  if (!id) return std::unexpected(id.error());

  const CountryProfile& profile = spec.profile;
  const double average = level_value(profile.average_talent_quality);
  const double elite = level_value(profile.elite_talent_frequency);
  const bool goalkeeper = spec.position == Position::Goalkeeper;

  Player player;
  player.id = *id;
  player.country = spec.country;
  player.position = spec.position;

  player.age = spec.min_age;
  if (spec.max_age > spec.min_age) {
    const std::uint64_t span = std::uint64_t{spec.max_age} - spec.min_age + 1;
    player.age = static_cast<std::uint8_t>(spec.min_age + rng.below(span));
  }

  // Talent level 0 … 10; the top levels are kept only by a country's share of
  // elite talent.
  const double talent_roll = standard_normal(rng) * 1.6 + ((average / 100) * 4 + 2.5);
  int talent = static_cast<int>(std::clamp(std::round(talent_roll), 0.0, 10.0));
  if (talent > 6) {
    if (rng.real() < std::min(1.0, 0.45 * (elite / 100) + 0.1)) {
      if (talent == 10 && !(rng.real() < std::min(1.0, (elite / 100) * 0.3 + 0.2))) talent = 9;
    } else {
      talent = 4 + static_cast<int>(rng.below(3));
    }
  }
  int talent_level = talent;

  player.distinct_talent = rng.real() < 0.0001;
  double potential_floor = 0;
  if (player.distinct_talent) {
    player.growth_speed = truncated_normal(rng, 88, 6, 70, 100);
    player.development_drive = truncated_normal(rng, 90, 6, 70, 100);
    player.training_sensitivity = truncated_normal(rng, 85, 8, 60, 100);
    potential_floor = std::trunc(clamped_normal(rng, 90, 4, 82, 100));
  }

  double potential = (standard_normal(rng) * 4 + potential_base[static_cast<std::size_t>(talent)]) + 2 * (elite / 100);
  if (player.distinct_talent) {
    potential = std::max(potential, potential_floor);
    talent_level = std::max(talent_level, 8);
  }
  player.potential_ability = static_cast<std::uint8_t>(std::clamp(std::round(potential), 1.0, 100.0));
  player.talent_level = static_cast<std::uint8_t>(talent_level);

  player.peak_age_low = static_cast<std::uint8_t>(rng.below(4) + (goalkeeper ? 28 : 25));
  player.peak_age_high = static_cast<std::uint8_t>(player.peak_age_low + 3 + rng.below(3));

  // How far the player has grown into his peak: 0 up to 16, 1 from the
  // start of his peak. The peak starts at 25 or later, so the divisor is
  // never zero.
  const double maturity =
      player.age >= player.peak_age_low
          ? 1.0
          : std::min(1.0, std::max(int{player.age} - 16, 0) / static_cast<double>(int{player.peak_age_low} - 16));

  const double target = ((average / 100) * 55 + 30) * 0.4 + spec.quality * 0.6;
  double ability = standard_normal(rng) * 4;
  if (spec.youth) {
    ability = ability + (maturity * 0.35 + 0.3) * target;
    ability = std::min(ability, player.potential_ability - 8.0);
  } else {
    ability = ability + (maturity * 0.45 + 0.55) * target;
  }
  const auto current = static_cast<std::uint8_t>(std::clamp(std::round(ability), 1.0, 100.0));
  player.current_ability = std::min(current, player.potential_ability);

  player.attributes = generate_attributes(rng, player.position, player.current_ability, profile);

  auto [first_name, last_name] = person_name(rng, "generic");
  player.first_name = std::move(first_name);
  player.last_name = std::move(last_name);

  if (player.distinct_talent) {
    player.development_volatility = truncated_normal(rng, 35, 12, 5, 80);
  } else {
    player.growth_speed = truncated_normal(rng, 3.0 * talent_level + 45, 12, 5, 100);
    player.development_drive = truncated_normal(rng, 55, 15, 5, 100);
    player.training_sensitivity = truncated_normal(rng, 40 + 0.3 * level_value(profile.coaching_quality), 14, 5, 100);
    player.development_volatility = truncated_normal(rng, 50, 18, 5, 100);
  }
  player.role_flexibility = truncated_normal(rng, 50, 20, 5, 100);
  player.tactical_adaptability = truncated_normal(rng, 45 + 0.3 * level_value(profile.tactical_bias), 16, 5, 100);

  // A goalkeeper flexible enough still takes the roll, so the draw count
  // does not depend on the position.
  if (player.role_flexibility >= 65 && rng.real() < 0.5 && !goalkeeper) {
    const auto& candidates = secondary_candidates[static_cast<std::size_t>(player.position)];
    player.secondary_positions = {candidates[rng.below(2)]};
  }

  player.morale = static_cast<std::uint8_t>(60 + rng.below(21));
  player.condition = static_cast<std::uint8_t>(90 + rng.below(11));
  return player;
}

}  // namespace veldmark
