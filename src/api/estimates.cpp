/*
 * Words what is known about a player, either as number estimates or as a one-line note. Estimates
 * depend on the accuracy passed in, which sets both the width of the ranges and whether the
 * potential is given. The note ignores accuracy and depends on the game's difficulty instead.
 */
#include "api/estimates.h"

#include <algorithm>

#include <fmt/format.h>

#include "api/view_texts.h"
#include "sim/position_rating.h"

namespace veldmark {

namespace {

constexpr double exact_accuracy = 0.85;
constexpr double potential_accuracy = 0.6;

// Bounds are tested in rising order and are exclusive: 71 is a "solid contributor", 72 a "quality
// starter".
std::string_view role_text(std::uint8_t overall) {
  if (overall < 64) return "squad depth";
  if (overall < 72) return "solid contributor";
  if (overall < 80) return "quality starter";
  return "standout talent";
}

std::string_view age_text(std::uint8_t age) {
  if (age <= 20) return "high upside";
  if (age <= 29) return "in his prime";
  return "experienced";
}

}  // namespace

// At 0.72 this is 0.28 × 30 = 8.4, cut to 8. An accuracy above 1 gives 0, not a negative spread.
int estimate_spread(double accuracy) {
  // Truncated toward zero.
  return static_cast<int>(std::clamp((1.0 - accuracy) * 30.0, 0.0, 30.0));
}

std::string estimate_range(std::uint8_t value, int spread, std::string_view separator) {
  // Widened to int before subtracting, so 5 with spread 8 gives −3, held to 1; 95 with spread 8
  // gives 103, held to 100.
  const int low = std::clamp(int{value} - spread, 1, 100);
  const int high = std::clamp(int{value} + spread, 1, 100);
  return fmt::format("{}{}{}", low, separator, high);
}

EstimateTexts estimate_texts(double accuracy, const Player& player) {
  // Strictly above, so exactly 0.85 still yields a range.
  if (accuracy > exact_accuracy) {
    return {std::to_string(player.current_ability), fmt::format("~{}", player.potential_ability)};
  }
  const int spread = estimate_spread(accuracy);
  return {estimate_range(player.current_ability, spread, "-"),
          accuracy > potential_accuracy ? estimate_range(player.potential_ability, spread, "-") : "Unclear"};
}

std::string scout_note_text(const GameState& game, const Player& player) {
  const std::string_view position = full_position_name(player.position);
  // Easy prints the true abilities; other difficulties get only rating and age bands.
  if (game.difficulty == Difficulty::Easy) {
    return fmt::format("{} • CA {} / PA {} • talent {}", position, player.current_ability, player.potential_ability,
                       player.talent_level);
  }
  return fmt::format("{} • {}, {}", position, role_text(overall_rating(player)), age_text(player.age));
}

}  // namespace veldmark
