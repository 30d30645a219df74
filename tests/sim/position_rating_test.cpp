/*
 * Checks how attributes become a position rating and how that rating joins a player's ability in
 * the overall rating. Most expectations are worked by hand from the weights and the divisor of a
 * position.
 */
#include <gtest/gtest.h>

#include <array>

#include "sim/position_rating.h"

namespace veldmark {
namespace {

// The order matters: the test of the position codes pairs this list with its own by index.
constexpr std::array<Position, 8> all_positions = {
    Position::Goalkeeper,        Position::WideDefender,      Position::CentralDefender,
    Position::DefensiveMidfielder, Position::CentralMidfielder, Position::AttackingMidfielder,
    Position::WideAttacker,      Position::CentralForward};

Attributes all_equal(std::uint8_t x) {
  return {x, x, x, x, x, x, x, x, x, x, x, x};
}

TEST(PositionRating, EveryRowIsAWeightedMean) {
  for (const std::uint8_t x : {0, 1, 60, 99, 255}) {
    for (const Position p : all_positions) {
      // Equal attributes must come back unchanged, which holds only if a position's weights add up
      // to its divisor. The tolerance allows for floating-point rounding.
      EXPECT_NEAR(position_rating(all_equal(x), p), x, 1e-12) << position_code(p);
    }
  }
}

TEST(PositionRating, GoalkeepingOnlyCountsForKeepers) {
  Attributes a;
  a.goalkeeping = 100;
  // Goalkeeping has weight 4 for a keeper, so 100 gives 400 / 6.5, about 61.5, with the other
  // attributes at zero.
  EXPECT_DOUBLE_EQ(position_rating(a, Position::Goalkeeper), 400 / 6.5);
  for (const Position p : all_positions) {
    if (p != Position::Goalkeeper) {
      EXPECT_EQ(position_rating(a, p), 0.0) << position_code(p);
    }
  }
}

TEST(PositionRating, CentreForwardExample) {
  Attributes a;
  a.shooting = 90;
  a.composure = 80;
  a.pace = 70;
  a.strength = 60;
  a.dribbling = 50;
  EXPECT_DOUBLE_EQ(position_rating(a, Position::CentralForward), 551 / 7.4);
  // Ability counts for 0.6 and the position rating for 0.4: 42 + 0.4 × 74.46 is about 71.8, which
  // rounds to 72.
  EXPECT_EQ(overall_rating(70, a, Position::CentralForward), 72);

  Player player;
  player.current_ability = 70;
  player.attributes = a;
  player.position = Position::CentralForward;
  EXPECT_EQ(overall_rating(player), 72);
}

TEST(PositionRating, EachAttributeCountsWhereItsWeightSays) {
  // One attribute at 100 at a time: the rating is 100 × weight / divisor.
  struct Case {
    // A pointer to a member, so each row of the table can name the one attribute to set.
    std::uint8_t Attributes::*attribute;
    Position position;
    double weight;
    double divisor;
  };
  const Case cases[] = {
      {&Attributes::strength, Position::Goalkeeper, 0.5, 6.5},
      {&Attributes::decision_making, Position::Goalkeeper, 1, 6.5},
      {&Attributes::stamina, Position::WideDefender, 1.2, 6.7},
      {&Attributes::work_rate, Position::WideDefender, 1, 6.7},
      {&Attributes::pace, Position::CentralDefender, 0.7, 7.2},
      {&Attributes::work_rate, Position::DefensiveMidfielder, 1.2, 7.2},
      {&Attributes::vision, Position::CentralMidfielder, 1.5, 7.2},
      {&Attributes::shooting, Position::AttackingMidfielder, 1.2, 7.2},
      {&Attributes::pace, Position::WideAttacker, 2, 6.2},
      {&Attributes::shooting, Position::CentralForward, 2.5, 7.4},
      {&Attributes::passing, Position::CentralForward, 0, 7.4},
      {&Attributes::defending, Position::WideAttacker, 0, 6.2},
  };
  for (const Case& c : cases) {
    Attributes a;
    // Attributes is created afresh for each row; a value left from the row before would add to the
    // rating. Pace for a wide attacker gives 2 × 100 / 6.2, about 32.3.
    a.*c.attribute = 100;
    EXPECT_DOUBLE_EQ(position_rating(a, c.position), c.weight * 100 / c.divisor) << position_code(c.position);
  }
}

TEST(OverallRating, RoundsHalvesAwayAndClampsToOneToHundred) {
  struct Case {
    std::uint8_t ability;
    std::uint8_t attributes;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0, 0, 1},        // clamped up to 1
      {255, 255, 100},  // clamped down to 100
      {60, 60, 60},
      {1, 1, 1},
      {5, 0, 3},  // 3.0
      {3, 0, 2},  // 1.8 rounds up
      {50, 50, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overall_rating(c.ability, all_equal(c.attributes), Position::CentralMidfielder), c.expected)
        << int{c.ability};
  }
  // Only the player's own position weighs the attributes.
  Attributes keeper;
  keeper.goalkeeping = 100;
  EXPECT_EQ(overall_rating(50, keeper, Position::Goalkeeper), 55);   // 30 + 24.6
  // Goalkeeping adds nothing for a forward, which leaves 0.6 × 50 = 30.
  EXPECT_EQ(overall_rating(50, keeper, Position::CentralForward), 30);
}

TEST(PositionCode, TwoLetterCodes) {
  const char* codes[] = {"GK", "WD", "CD", "DM", "CM", "AM", "WA", "CF"};
  for (std::size_t i = 0; i < all_positions.size(); ++i) {
    EXPECT_EQ(position_code(all_positions[i]), codes[i]);
  }
}

}  // namespace
}  // namespace veldmark
