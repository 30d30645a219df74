#pragma once

#include <cstdint>
#include <vector>

#include "state/match.h"

namespace veldmark {

// The user's match while it is played live, one window of minutes at a time.
struct LiveMatch {
  std::uint64_t fixture_id = 0;
  bool player_is_home = false;
  std::vector<std::uint64_t> home_lineup{};
  std::vector<std::uint64_t> away_lineup{};
  // The user's players who took part, each once, substitutes included.
  std::vector<std::uint64_t> player_appeared{};
  std::uint8_t minute = 0;
  std::uint8_t home_goals = 0;
  std::uint8_t away_goals = 0;
  std::vector<MatchEvent> events{};
  std::uint32_t home_shots = 0;
  std::uint32_t away_shots = 0;
  std::uint32_t home_on_target = 0;
  std::uint32_t away_on_target = 0;
  // Home possession percent times window length, summed over the windows.
  std::uint32_t poss_weighted = 0;
  std::uint32_t poss_minutes = 0;
  std::uint8_t subs_used = 0;
  std::vector<std::uint64_t> yellows{};
  std::vector<std::uint64_t> sent_off{};

  bool operator==(const LiveMatch&) const = default;
};

}  // namespace veldmark
