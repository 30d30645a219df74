#pragma once

// One development step of one player: ability by age, potential gap, personal
// traits and training environment; attribute points by training focus; and
// the training load on condition and morale.

#include <cstdint>

#include "sim/game_rng.h"
#include "state/enums.h"
#include "state/player.h"

namespace veldmark {

struct DevelopmentContext {
  // Share of the match minutes the player could have played, 0 to 1.
  double playing_time = 0.0;
  // Best ability among the club's staff.
  std::uint8_t coach_level = 45;
  // The club's training facilities on one scale, 15 to 100.
  std::uint8_t facility_level = 15;
  // The focus actually trained (delegation already resolved).
  TrainingFocus focus = TrainingFocus::Balanced;
};

// Changes current_ability, the attributes, condition and morale of `player`.
// Every random value comes from `rng`, in a fixed order: the setback roll
// (none, one or two reals), twelve reals of noise, one real for the point
// count, the draws choosing each point's attribute, one integer for condition
// and at most one real for morale.
void develop_player(GameRng& rng, Player& player, const DevelopmentContext& context);

}  // namespace veldmark
