#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/enums.h"

namespace veldmark {

struct MatchStats {
  std::uint32_t home_shots = 0;
  std::uint32_t away_shots = 0;
  std::uint32_t home_on_target = 0;
  std::uint32_t away_on_target = 0;
  // Percent; the away side has the rest.
  std::uint8_t home_possession = 0;

  bool operator==(const MatchStats&) const = default;
};

struct MatchEvent {
  std::uint8_t minute = 0;
  std::uint64_t team = 0;
  std::optional<std::uint64_t> player{};
  MatchEventKind kind{};
  std::string text{};

  bool operator==(const MatchEvent&) const = default;
};

struct MatchResult {
  std::uint8_t home_goals = 0;
  std::uint8_t away_goals = 0;
  MatchStats stats{};
  std::vector<MatchEvent> events{};
  // Player id and match rating, for every player of both sides who took part.
  std::vector<std::pair<std::uint64_t, float>> ratings{};

  bool operator==(const MatchResult&) const = default;
};

}  // namespace veldmark
