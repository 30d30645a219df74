/*
 * Records one facility's kind and level under an id; equality covers all three.
 */
#pragma once

#include <cstdint>

#include "state/enums.h"

namespace veldmark {

struct Facility {
  std::uint64_t id = 0;
  FacilityKind kind{};
  std::uint8_t level = 0;

  bool operator==(const Facility&) const = default;
};

}  // namespace veldmark
