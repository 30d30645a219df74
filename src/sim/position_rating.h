#pragma once

#include <cstdint>
#include <string_view>

#include "state/enums.h"
#include "state/player.h"

namespace veldmark {

// The attributes weighted for one position: a weighted mean on the attribute
// scale, unrounded and unclamped. Attributes a position does not use never
// count.
double position_rating(const Attributes& attributes, Position position);

// round(0.6 × current ability + 0.4 × position rating), halves away from
// zero, held to 1 … 100.
std::uint8_t overall_rating(std::uint8_t current_ability, const Attributes& attributes, Position position);
std::uint8_t overall_rating(const Player& player);

// The two-letter code of a position: GK WD CD DM CM AM WA CF.
std::string_view position_code(Position position);

}  // namespace veldmark
