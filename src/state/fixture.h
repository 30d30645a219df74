#pragma once

#include <cstdint>
#include <optional>

#include "state/match.h"

namespace veldmark {

struct Fixture {
  std::uint64_t id = 0;
  std::uint64_t competition = 0;
  std::uint32_t round = 0;
  std::uint32_t day = 0;
  std::uint64_t home = 0;
  std::uint64_t away = 0;
  // Nothing until the match has been played.
  std::optional<MatchResult> result{};

  bool operator==(const Fixture&) const = default;
};

}  // namespace veldmark
