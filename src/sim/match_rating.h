#pragma once

#include <cstdint>

#include "state/enums.h"

namespace veldmark {

// What one player's match rating depends on.
struct RatingInputs {
  Position position{};
  std::uint8_t overall = 0;
  std::uint32_t goals_for = 0;
  std::uint32_t goals_against = 0;
  // Only a goalkeeper's rating reads these two: the saves he made ...
  std::uint32_t saves_made = 0;
  // ... and only an outfield player's his own goals.
  std::uint32_t goals_scored = 0;
};

// A rating from 1 to 10 in 32-bit reals: 7.1, 6.6 or 6.1 for a win, draw or
// defeat, moved by saves, goals, goals conceded and the player's overall.
float match_rating(const RatingInputs& in);

}  // namespace veldmark
