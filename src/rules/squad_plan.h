#pragma once

// The position mix of a generated squad.

#include <cstdint>
#include <vector>

#include "state/enums.h"

namespace veldmark {

struct SquadCounts {
  std::uint64_t goalkeepers = 0;
  std::uint64_t defenders = 0;
  std::uint64_t midfielders = 0;
  std::uint64_t forwards = 0;
  std::uint64_t extras = 0;
};

// Rival senior squads, the Founder Draft pool and the scouting search.
inline constexpr SquadCounts senior_squad_counts{3, 8, 8, 5, 4};
// Every U16 and U14 side and the yearly youth intake.
inline constexpr SquadCounts youth_squad_counts{2, 6, 6, 4, 4};

// Goalkeepers, then defenders, midfielders and forwards (each line always has
// at least one player of each of its positions, even for a count of 0), then
// the extras alternating central midfielder and wide defender.
std::vector<Position> squad_position_plan(const SquadCounts& counts);

}  // namespace veldmark
