#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/enums.h"

namespace veldmark {

struct Competition {
  std::uint64_t id = 0;
  std::string name{};
  CompetitionKind kind{};
  std::uint64_t country = 0;
  // Club ids, the user's club first; fixtures and table rows name teams.
  std::vector<std::uint64_t> participants{};
  std::uint8_t reputation = 0;

  bool operator==(const Competition&) const = default;
};

}  // namespace veldmark
