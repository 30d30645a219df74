/*
 * Pins down how headcounts per line of a squad become an ordered list of positions: goalkeepers
 * first, then defenders, midfielders and forwards, with the extras at the end. Plans are compared
 * whole, so a change of order fails just as a change of numbers does.
 */
#include "rules/squad_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldmark {
namespace {

constexpr Position GK = Position::Goalkeeper;
constexpr Position WD = Position::WideDefender;
constexpr Position CD = Position::CentralDefender;
constexpr Position DM = Position::DefensiveMidfielder;
constexpr Position CM = Position::CentralMidfielder;
constexpr Position AM = Position::AttackingMidfielder;
constexpr Position WA = Position::WideAttacker;
constexpr Position CF = Position::CentralForward;

TEST(SquadPositionPlan, GivesTheListedPlans) {
  struct Case {
    SquadCounts counts;
    std::vector<Position> plan;
  };
  // With 3 defenders, 5 midfielders, 3 forwards and 1 extra, the odd players go to the central
  // roles: 2 CD and 1 WD, 3 CM between 1 DM and 1 AM, 2 CF and 1 WA. Extras alternate CM, WD.
  const std::vector<Case> cases{
      {senior_squad_counts,
          {GK, GK, GK, CD, CD, CD, CD, WD, WD, WD, WD, DM, DM, CM, CM, CM, CM, AM, AM, CF, CF, CF, WA, WA, CM, WD,
              CM, WD}},
      {youth_squad_counts,
          {GK, GK, CD, CD, CD, WD, WD, WD, DM, DM, CM, CM, AM, AM, CF, CF, WA, WA, CM, WD, CM, WD}},
      // Every line keeps one player of each of its positions even when empty.
      {{0, 0, 0, 0, 0}, {CD, WD, DM, CM, AM, CF, WA}},
      {{1, 1, 1, 1, 0}, {GK, CD, WD, DM, CM, AM, CF, WA}},
      {{0, 3, 5, 3, 1}, {CD, CD, WD, DM, CM, CM, CM, AM, CF, CF, WA, CM}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(squad_position_plan(c.counts), c.plan)
        << c.counts.goalkeepers << ',' << c.counts.defenders << ',' << c.counts.midfielders << ','
        << c.counts.forwards << ',' << c.counts.extras;
  }
}

// The senior plan adds up as 3 + 8 + 8 + 5 + 4 = 28.
TEST(SquadPositionPlan, ProgramCountsGiveTheirSquadSizes) {
  EXPECT_EQ(squad_position_plan(senior_squad_counts).size(), 28u);
  EXPECT_EQ(squad_position_plan(youth_squad_counts).size(), 22u);
}

}  // namespace
}  // namespace veldmark
