/*
 * Pins the market value by rating and age, and the weekly wage a player asks for, at the edges of
 * their bands.
 */
#include "rules/transfers_values.h"

#include <gtest/gtest.h>

#include "rules/world_builder.h"

namespace veldmark {
namespace {

TEST(MarketValue, FollowsTheAgeBandsAndTheFloor) {
  struct Case {
    std::uint8_t overall;
    std::uint8_t age;
    std::int64_t value;
  };
  // The figures fit 4000 × (overall − 40)², with the difference held to at least 2, times 1.4 up
  // to age 21, 1 to 27, 0.65 to 31 and 0.35 from 32.
  const Case cases[] = {
      {53, 21, 946399},     // 676000 × 1.4 in doubles is 946399.99…, truncated
      {53, 22, 676000},
      {70, 17, 5040000},
      {70, 33, 1260000},
      {60, 27, 1600000},
      {60, 28, 1040000},
      {61, 31, 1146600},
      {61, 32, 617400},
      {42, 21, 22400},      // the floor: 4000 × 4 × 1.4
      {30, 25, 16000},
      {1, 40, 5600},
      {100, 21, 20160000},
      {255, 21, 258859999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(market_value(c.overall, c.age), c.value) << int(c.overall) << " at " << int(c.age);
  }
}

TEST(MarketValue, OfAPlayerUsesHisOverallRating) {
  Player player = testing::make_player(1, Position::CentralMidfielder, 53);
  player.age = 19;
  EXPECT_EQ(market_value(player), 946399);
}

// The figures fit 200 + 10 × (overall − 50)²: 113 gives 39,890, while 114 would give 41,160 and is
// capped.
TEST(WageDemand, RisesWithTheSquareAboveFiftyUpToTheCap) {
  const std::pair<std::uint8_t, std::uint32_t> cases[] = {
      {1, 200}, {50, 200}, {51, 210}, {60, 1200}, {100, 25200}, {113, 39890}, {114, 40000}, {255, 40000}};
  for (const auto& [overall, wage] : cases) {
    EXPECT_EQ(wage_demand(overall), wage) << int(overall);
  }
}

}  // namespace
}  // namespace veldmark
