/*
 * Checks staff generation by replaying it: a copy of the generator makes the same draws by hand,
 * and the member must match what those draws give. Since both generators must also end in the same
 * state, an added, dropped or reordered draw fails the test even if the fields look right. A
 * second test covers the failure path, where no identifier is left to hand out.
 */
#include "worldgen/staff_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sim/normal.h"
#include "sim/rng_support.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

TEST(GenerateStaffMember, NamesAbilityAndAgeByRoleInFifteenSteps) {
  struct RoleCase {
    StaffRole role;
    int youngest;
    int span;
  };
  const std::vector<RoleCase> cases{
      {StaffRole::HeadCoach, 42, 21}, {StaffRole::YouthDevelopmentDirector, 42, 21},
      {StaffRole::HeadOfRecruitment, 42, 21}, {StaffRole::GeneralManager, 42, 21},
      {StaffRole::FinanceDirector, 42, 21}, {StaffRole::Scout, 28, 28}, {StaffRole::DataAnalyst, 28, 28},
      {StaffRole::AssistantCoach, 35, 24}, {StaffRole::YouthCoach, 35, 24}, {StaffRole::U16Coach, 35, 24},
      {StaffRole::U14Coach, 35, 24}, {StaffRole::GoalkeeperCoach, 35, 24}, {StaffRole::FitnessMedical, 35, 24},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 0; seed < 30; ++seed) {
      GameState game;
      game.ids.next = 56;
      GameRng rng{seed * 101 + static_cast<std::uint64_t>(c.role)};
      // Copied before the call, because generation advances rng and the replay must start from the
      // same state.
      GameRng replay = rng;
      const StaffMember member = generate_staff_member(game, rng, 1, c.role, 55, "Caledonian").value();

      // The replay order is fixed: name, then ability, then age. Swapping two of them would feed
      // each the wrong random values.
      const PersonName name = person_name(replay, "Caledonian");
      const double ability = clamped_normal(replay, 55, 8, 1, 100);
      const std::uint64_t u = replay.next();
      EXPECT_EQ(rng.state, replay.state);
      EXPECT_EQ(member.id, 56u);
      EXPECT_EQ(game.ids.next, 57u);
      EXPECT_EQ(member.first_name, name.first_name);
      EXPECT_EQ(member.last_name, name.last_name);
      EXPECT_EQ(member.country, 1u);
      EXPECT_EQ(member.role, c.role);
      EXPECT_FALSE(member.club.has_value());
      EXPECT_EQ(member.ability, std::round(ability));
      // The modulo keeps the age in youngest to youngest + span - 1, so a head coach is 42 to 62
      // and a scout 28 to 55.
      EXPECT_EQ(member.age, c.youngest + static_cast<int>(u % static_cast<std::uint64_t>(c.span)));
    }
  }
}

TEST(GenerateStaffMember, FailsWhenIdsRunOut) {
  GameState game;
  game.ids.next = std::numeric_limits<std::uint64_t>::max();
  GameRng rng{3};
  EXPECT_FALSE(generate_staff_member(game, rng, 1, StaffRole::Scout, 46, "Dutch").has_value());
  // The unchanged state shows that a failed call consumes no random numbers.
  EXPECT_EQ(rng.state, 3u);
}

}  // namespace
}  // namespace veldmark
