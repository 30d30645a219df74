/*
 * Rates a player for a position by blending a weighted mean of twelve attributes with the current
 * ability. The weight table and the code table are both indexed by the numeric value of Position,
 * so a position added or moved in that enumeration needs the same change in both.
 */
#include "sim/position_rating.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace veldmark {

namespace {

// Weights in the order of the Attributes fields; the divisor of each row is
// the sum of its weights.
struct WeightRow {
  std::array<double, 12> weights;
  double divisor;
};

// passing, dribbling, shooting, defending, pace, strength, stamina, vision,
// decision_making, work_rate, composure, goalkeeping
constexpr std::array<WeightRow, 8> weight_table = {{
    {{0, 0, 0, 0, 0, 0.5, 0, 0, 1, 0, 1, 4}, 6.5},       // GK
    {{1, 0, 0, 2, 1.5, 0, 1.2, 0, 0, 1, 0, 0}, 6.7},     // WD
    {{0, 0, 0, 3, 0.7, 1.5, 0, 0, 1, 0, 1, 0}, 7.2},     // CD
    {{1.5, 0, 0, 2, 0, 1, 0, 0, 1.5, 1.2, 0, 0}, 7.2},   // DM
    {{2, 1, 0, 0, 0, 0, 1.2, 1.5, 1.5, 0, 0, 0}, 7.2},   // CM
    {{1.5, 1.5, 1.2, 0, 0, 0, 0, 2, 0, 0, 1, 0}, 7.2},   // AM
    {{1, 2, 1.2, 0, 2, 0, 0, 0, 0, 0, 0, 0}, 6.2},       // WA
    {{0, 1, 2.5, 0, 1.2, 1.2, 0, 0, 0, 0, 1.5, 0}, 7.4}, // CF
}};

constexpr std::array<std::string_view, 8> position_codes = {"GK", "WD", "CD", "DM", "CM", "AM", "WA", "CF"};

}  // namespace

double position_rating(const Attributes& attributes, Position position) {
  // Entry i here meets weight i of the row, so this order and the weight columns must change
  // together; a swap would still compile and weigh the wrong attribute.
  const std::array<std::uint8_t, 12> values = {
      attributes.passing,  attributes.dribbling, attributes.shooting,        attributes.defending,
      attributes.pace,     attributes.strength,  attributes.stamina,         attributes.vision,
      attributes.decision_making, attributes.work_rate, attributes.composure, attributes.goalkeeping};
  const WeightRow& row = weight_table[static_cast<std::size_t>(position)];
  double sum = 0.0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    sum += row.weights[i] * static_cast<double>(values[i]);
  }
  // As the divisor is the row's weight sum, a player with 70 in every attribute rates 70 in every
  // position, up to rounding.
  return sum / row.divisor;
}

std::uint8_t overall_rating(std::uint8_t current_ability, const Attributes& attributes, Position position) {
  const double raw = 0.6 * static_cast<double>(current_ability) + 0.4 * position_rating(attributes, position);
  // Ability 70 and a position rating of 64.5 give 42 + 25.8 = 67.8, stored as 68. The clamp
  // precedes the cast because converting a double outside the byte's range is undefined.
  return static_cast<std::uint8_t>(std::min(100.0, std::max(1.0, std::round(raw))));
}

std::uint8_t overall_rating(const Player& player) {
  return overall_rating(player.current_ability, player.attributes, player.position);
}

std::string_view position_code(Position position) {
  return position_codes[static_cast<std::size_t>(position)];
}

}  // namespace veldmark
