/*
 * Turns one player's figures from a match into a rating in a single pass: the result sets the
 * base, the position picks which figures move it, the overall shifts it, and the clamp comes last.
 */
#include "sim/match_rating.h"

#include <algorithm>

namespace veldmark {

float match_rating(const RatingInputs& in) {
  const float base = in.goals_for > in.goals_against ? 7.1f : in.goals_for == in.goals_against ? 6.6f : 6.1f;
  const auto conceded = static_cast<float>(in.goals_against);
  float rating = base;
  switch (in.position) {
    case Position::Goalkeeper:
      // A winning goalkeeper with 4 saves, 1 goal conceded and an overall of 80 gets 7.1 + 0.72 -
      // 0.35 + 0.12 = 7.59.
      rating = base + 0.18f * static_cast<float>(in.saves_made) - 0.35f * conceded;
      break;
    case Position::WideDefender:
    case Position::CentralDefender:
      rating = base + 0.9f * static_cast<float>(in.goals_scored) - 0.12f * conceded;
      break;
    case Position::DefensiveMidfielder:
    case Position::CentralMidfielder:
    case Position::AttackingMidfielder:
      rating = base + 0.9f * static_cast<float>(in.goals_scored);
      break;
    case Position::WideAttacker:
    case Position::CentralForward:
      rating = base + 0.9f * static_cast<float>(in.goals_scored);
      if (in.goals_scored == 0) {
        rating -= 0.15f;
      }
      break;
  }
  rating += static_cast<float>(static_cast<int>(in.overall) - 60) * 0.006f;
  return std::min(10.0f, std::max(1.0f, rating));
}

}  // namespace veldmark
