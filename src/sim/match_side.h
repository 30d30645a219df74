#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/enums.h"
#include "state/player.h"
#include "state/team.h"

namespace veldmark {

// One line-up player as the engine sees him.
struct SidePlayer {
  std::uint64_t player_id = 0;
  Attributes attributes;
  std::uint8_t overall = 0;
  std::uint8_t condition = 0;
  Position position{};
};

// One side handed to the engine. Of the tactics only mentality, pressing,
// tempo and width affect a match.
struct MatchSide {
  std::string club_name;
  std::uint64_t team_id = 0;
  Tactics tactics;
  std::vector<SidePlayer> players;
};

}  // namespace veldmark
