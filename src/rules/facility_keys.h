#pragma once

// The facility keys the interface sends.

#include <optional>
#include <string_view>

#include "state/enums.h"

namespace veldmark {

// Exact, case-sensitive match of the whole key ("gym_strength", ...); anything else is none.
std::optional<FacilityKind> parse_facility_kind(std::string_view key);

}  // namespace veldmark
