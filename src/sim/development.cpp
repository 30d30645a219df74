/*
 * Moves a player one step along his career. Training environment, age and the gap to potential are
 * each reduced to a factor, and their product with the personal traits gives a signed growth,
 * which talent, setbacks and noise then adjust. That one value drives both the ability and,
 * through attribute_points and point_attribute, the attributes; condition and morale follow the
 * environment, playing time and focus instead. All steps share one generator, so reordering them
 * or adding a draw changes what the later steps receive.
 */
#include "sim/development.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "sim/normal.h"

namespace veldmark {
namespace {

using AttributeField = std::uint8_t Attributes::*;

// Traits, levels and talent are stored as whole numbers and enter the
// formulas as fractions.
double fraction(std::uint8_t value, double scale = 100.0) { return static_cast<double>(value) / scale; }

// The weights add up to 1, and a player who never plays still gets 0.14 from the first term.
// Playing time 0.5, facilities 60 and coach 80 give 0.245 + 0.18 + 0.28 = 0.705.
double training_environment(const DevelopmentContext& context) {
  return 0.35 * (0.4 + 0.6 * std::clamp(context.playing_time, 0.0, 1.0)) + 0.30 * fraction(context.facility_level) +
         0.35 * fraction(context.coach_level);
}

// Positive up to the end of the peak years, negative after them. With a peak of 24 to 29, age 18
// gives 1.2, age 26 gives 0.25 and age 33 gives -0.39; the limits 1.6 and -1 are met ten years
// before and fifteen years after the peak.
double age_factor(const Player& player) {
  const int age = player.age;
  const int peak_low = player.peak_age_low;
  const int peak_high = player.peak_age_high;
  if (age < peak_low) {
    return std::min(0.6 + 0.1 * (peak_low - age), 1.6);
  }
  if (age <= peak_high) {
    return 0.25;
  }
  return -std::min(0.15 + 0.06 * (age - peak_high), 1.0);
}

// The two bytes are subtracted as signed whole numbers: a player above his
// potential has a negative gap.
double potential_gap(const Player& player) {
  // Thirty points count as 1, so 15 to go gives 0.5, and beyond 45 nothing more is added.
  const int gap = int{player.potential_ability} - int{player.current_ability};
  return std::clamp(gap / 30.0, -1.0, 1.5);
}

constexpr std::array<AttributeField, 6> balanced_pool{&Attributes::passing, &Attributes::dribbling,
    &Attributes::defending, &Attributes::pace, &Attributes::stamina, &Attributes::decision_making};
constexpr std::array<AttributeField, 3> gifted_pool{&Attributes::passing, &Attributes::dribbling, &Attributes::vision};
constexpr std::array<AttributeField, 3> fitness_pool{&Attributes::pace, &Attributes::stamina, &Attributes::strength};
constexpr std::array<AttributeField, 3> technical_pool{&Attributes::passing, &Attributes::dribbling,
    &Attributes::shooting};
constexpr std::array<AttributeField, 3> tactical_pool{&Attributes::vision, &Attributes::decision_making,
    &Attributes::composure};
constexpr std::array<AttributeField, 2> attacking_pool{&Attributes::shooting, &Attributes::dribbling};
constexpr std::array<AttributeField, 2> defensive_pool{&Attributes::defending, &Attributes::strength};
constexpr std::array<AttributeField, 11> youth_pool{&Attributes::passing, &Attributes::dribbling,
    &Attributes::shooting, &Attributes::defending, &Attributes::pace, &Attributes::strength, &Attributes::stamina,
    &Attributes::vision, &Attributes::decision_making, &Attributes::work_rate, &Attributes::composure};
// Goalkeeping counts twice: two of the four draws land on it.
constexpr std::array<AttributeField, 4> keeper_pool{&Attributes::goalkeeping, &Attributes::goalkeeping,
    &Attributes::composure, &Attributes::decision_making};

AttributeField pick(GameRng& rng, std::span<const AttributeField> pool) { return pool[rng.below(pool.size())]; }

// The attribute one point goes to, or nullptr when recovery training loses it.
AttributeField point_attribute(GameRng& rng, const Player& player, TrainingFocus focus) {
  // Goalkeepers draw from their own pool whatever the focus, so recovery training does not lose
  // them points.
  if (player.position == Position::Goalkeeper) {
    return pick(rng, keeper_pool);
  }
  switch (focus) {
    case TrainingFocus::Balanced:
      if (player.talent_level >= 7 && rng.real() < 0.5) {
        return pick(rng, gifted_pool);
      }
      return pick(rng, balanced_pool);
    case TrainingFocus::Fitness:
      return pick(rng, fitness_pool);
    case TrainingFocus::Technical:
      return pick(rng, technical_pool);
    case TrainingFocus::Tactical:
      return pick(rng, tactical_pool);
    case TrainingFocus::Attacking:
      return pick(rng, attacking_pool);
    case TrainingFocus::Defensive:
      return pick(rng, defensive_pool);
    case TrainingFocus::YouthDevelopment:
      return pick(rng, youth_pool);
    case TrainingFocus::Recovery:
      if (rng.real() >= 0.25) {
        return nullptr;
      }
      return rng.real() < 0.5 ? &Attributes::work_rate : &Attributes::composure;
  }
  return nullptr;
}

// How many attribute points a step of g gives (gain) or costs (loss).
struct PointChange {
  std::uint64_t count = 0;
  int direction = 0;
};

PointChange attribute_points(GameRng& rng, double growth) {
  // A growth of 2.0 gives 1.6 points: one for certain and a second with chance 0.6. From 3.75 up
  // it is exactly 3, from -4 down exactly 2 lost.
  const double points = growth > 0.0 ? std::min(0.8 * growth, 3.0) : std::min(std::max(0.5 * growth, -2.0), 0.0);
  const double whole = std::floor(std::abs(points));
  const double part = std::abs(points) - whole;
  const auto k = static_cast<std::uint64_t>(whole) + (rng.real() < std::clamp(part, 0.0, 1.0) ? 1 : 0);
  if (points >= 0.0) {
    return {k, +1};
  }
  // A loss costs at least one point, even where a growth of -0.1 comes out as none.
  return {std::max<std::uint64_t>(k, 1), -1};
}

std::uint8_t clamp_byte(long long value, long long low, long long high) {
  return static_cast<std::uint8_t>(std::clamp(value, low, high));
}

}  // namespace

void develop_player(GameRng& rng, Player& player, const DevelopmentContext& context) {
  const double environment = training_environment(context);
  const double age = age_factor(player);
  const double gap = potential_gap(player);

  // With sensitivity and speed at 50, environment 0.6, age factor 1.2 and gap 0.5 this is 2.4 *
  // 0.7 * 0.65 * 0.7 * 1.2 * 0.5, about 0.46.
  double growth = 2.4 * (0.4 + 0.6 * fraction(player.training_sensitivity)) *
                  (0.3 + 0.7 * fraction(player.growth_speed)) * (0.25 + 0.75 * environment) * age * gap;

  if (player.potential_ability > player.current_ability) {
    if (player.distinct_talent) {
      // Talent sets a floor under growth, and past the peak that floor is 0.
      growth = std::max(growth, 2.0 * (0.2 + 0.3 * fraction(player.talent_level, 10.0)) * std::max(age, 0.0) *
                                    std::max(gap, 0.0));
    } else {
      const double drive = fraction(player.development_drive);
      if (drive < 0.35 && rng.real() < std::clamp(0.3 * (1.0 - drive), 0.0, 1.0)) {
        // A setback wipes out positive growth and takes up to 0.4 more; at drive 20 its chance is
        // 0.24.
        growth = std::min(growth, 0.0) - 0.4 * rng.real();
      }
    }
  }

  const double volatility = fraction(player.development_volatility);
  const double noise = clamped_normal(rng, 0.0, 0.4 + 0.6 * volatility, -1.2, 1.2);
  // Volatility widens the noise and also weighs it more: at 50 the spread is 0.7 and the weight
  // 0.5.
  growth = growth + noise * (0.3 + 0.4 * volatility);

  // A potential of 0 would put the upper bound below the lower one; such a
  // player is held at the lowest ability instead.
  const double ceiling = std::max<double>(player.potential_ability, 1.0);
  player.current_ability =
      static_cast<std::uint8_t>(std::clamp(std::round(player.current_ability + growth), 1.0, ceiling));

  // Taken from growth rather than from the change in ability, so a player held at his ceiling can
  // still gain points.
  const PointChange change = attribute_points(rng, growth);
  for (std::uint64_t point = 0; point < change.count; ++point) {
    if (const AttributeField field = point_attribute(rng, player, context.focus)) {
      std::uint8_t& value = player.attributes.*field;
      value = clamp_byte(static_cast<long long>(value) + change.direction, 1, 100);
    }
  }

  // Condition and morale sums are taken wide and signed so that a loss never
  // wraps a byte around.
  const bool recovery = context.focus == TrainingFocus::Recovery;
  long long condition = player.condition;
  if (recovery) {
    condition += 4 + static_cast<long long>(rng.below(7));
  } else {
    // From 4 below to 3 above the environment's share: at 0.705 that share is 2, so the change
    // runs from -2 to +5.
    condition += static_cast<long long>(std::round(3.0 * environment)) + static_cast<long long>(rng.below(8)) - 4;
  }
  player.condition = clamp_byte(condition, 0, 100);

  long long morale_change = 0;
  if (context.playing_time > 0.6) {
    morale_change = 1;
  } else if (context.playing_time < 0.2) {
    morale_change = -1;
  }
  if (recovery) {
    morale_change += 1;
  }
  if (environment > 0.7) {
    morale_change += rng.real() < 0.4 ? 1 : 0;
  } else if (environment < 0.3) {
    morale_change -= rng.real() < 0.4 ? 1 : 0;
  }
  player.morale = clamp_byte(static_cast<long long>(player.morale) + morale_change, 0, 100);
}

}  // namespace veldmark
