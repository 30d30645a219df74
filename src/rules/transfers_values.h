#pragma once

// What a player is worth on the market and what he asks to be paid. The
// market, scouting and contract screens show the same two numbers that the
// transfer and renewal rules decide with.

#include <cstdint>

#include "state/player.h"

namespace veldmark {

// 4000 × (max(overall, 42) − 40)² × an age factor (1.4 up to 21, 1.0 to 27,
// 0.65 to 31, 0.35 from 32), worked in doubles and truncated toward zero.
// The double product is the value: 53 at 21 is 946399, not 946400.
std::int64_t market_value(std::uint8_t overall, std::uint8_t age);
std::int64_t market_value(const Player& player);

// Euros a week: 200 + min(10 × max(overall − 50, 0)², 39800).
std::uint32_t wage_demand(std::uint8_t overall);

}  // namespace veldmark
