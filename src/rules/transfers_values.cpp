/*
 * Turns an overall rating into money, growing with the square of the points above a floor: a
 * market value, which age scales, and a weekly wage, which ignores age.
 */
#include "rules/transfers_values.h"

#include <algorithm>

#include "sim/position_rating.h"

namespace veldmark {
namespace {

double age_factor(std::uint8_t age) {
  if (age <= 21) {
    return 1.4;
  }
  if (age <= 27) {
    return 1.0;
  }
  return age <= 31 ? 0.65 : 0.35;
}

}  // namespace

std::int64_t market_value(std::uint8_t overall, std::uint8_t age) {
  // A byte overall keeps the product far below the 64-bit range.
  const std::int64_t above_floor = std::max<std::int64_t>(overall, 42) - 40;
  // 60 at age 25: 4000 × 20 × 20 × 1.0 = 1600000.
  return static_cast<std::int64_t>(static_cast<double>(4000 * above_floor * above_floor) * age_factor(age));
}

std::int64_t market_value(const Player& player) { return market_value(overall_rating(player), player.age); }

std::uint32_t wage_demand(std::uint8_t overall) {
  const std::uint32_t above = overall > 50 ? overall - 50U : 0U;
  // 70 asks 200 + 10 × 20² = 4200; from 114 the cap holds the wage at 40000.
  return 200 + std::min(10 * above * above, 39800U);
}

}  // namespace veldmark
