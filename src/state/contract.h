/*
 * Ties one player to one club by id for a range of seasons; a default-constructed contract has
 * status Active and both ids 0.
 */
#pragma once

#include <cstdint>

#include "state/enums.h"

namespace veldmark {

struct Contract {
  std::uint64_t id = 0;
  std::uint64_t player = 0;
  std::uint64_t club = 0;
  std::uint32_t start_season = 0;
  std::uint32_t end_season = 0;
  // Weekly, in whole euros.
  std::uint32_t wage = 0;
  ContractStatus status{};

  bool operator==(const Contract&) const = default;
};

}  // namespace veldmark
