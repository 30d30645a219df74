#pragma once

#include <cstdint>

#include "state/enums.h"
#include "state/play_limits.h"

namespace veldmark {

// The fixed parameters of each difficulty. Nothing of it is stored in a game
// or a save: it is looked up from the game's difficulty whenever needed.
struct DifficultySettings {
  double scouting_accuracy = 0;
  std::uint32_t finish_best = 0;
  std::uint32_t finish_worst = 0;
  double budget_factor = 0;
  std::uint32_t gateway_points_target = 0;
  bool development_objective = false;
};

constexpr DifficultySettings difficulty_settings(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy: return {0.92, 3, 5, 1.3, 18, false};
    case Difficulty::Medium: return {0.72, 5, 8, 1.0, 18, true};
    case Difficulty::Hard: return {0.5, 8, 12, 0.8, 18, true};
  }
  return {};
}

// Clubs in the league of a country of this size.
constexpr std::uint32_t league_size(CountrySize size) {
  switch (size) {
    case CountrySize::Small: return 12;
    case CountrySize::Medium: return 16;
    case CountrySize::Large: return 18;
    case CountrySize::Huge: return 20;
  }
  return 0;
}
static_assert(league_size(CountrySize::Huge) == largest_league);

}  // namespace veldmark
