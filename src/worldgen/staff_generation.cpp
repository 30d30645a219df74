/*
 * Makes one staff member in a fixed sequence: an id from the game's counter, then draws for the
 * name, the ability and the age. Reordering the draws would change what the same generator
 * produces. The role decides only the age bounds here, while the ability follows the mean passed
 * in.
 */
#include "worldgen/staff_generation.h"

#include <cmath>

#include "sim/normal.h"
#include "state/state_helpers.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

struct AgeRange {
  std::uint8_t youngest;
  std::uint8_t span;
};

// Senior management is older; scouts and analysts younger; the coaches between.
AgeRange age_range(StaffRole role) {
  switch (role) {
    case StaffRole::HeadCoach:
    case StaffRole::YouthDevelopmentDirector:
    case StaffRole::HeadOfRecruitment:
    case StaffRole::GeneralManager:
    case StaffRole::FinanceDirector: return {42, 21};
    case StaffRole::Scout:
    case StaffRole::DataAnalyst: return {28, 28};
    default: return {35, 24};
  }
}

}  // namespace

std::expected<StaffMember, std::string> generate_staff_member(GameState& game, GameRng& rng, std::uint64_t country,
                                                              StaffRole role, std::uint8_t mean, std::string_view key) {
  const auto id = allocate_id(game);
  // A failed id allocation returns before the generator is touched.
  if (!id) return std::unexpected(id.error());
  auto [first_name, last_name] = person_name(rng, key);
  // The clamp to 1–100 keeps the later cast to one byte in range, and rounding there stops 57.6
  // from becoming 57.
  const double ability = clamped_normal(rng, mean, 8, 1, 100);
  const AgeRange ages = age_range(role);
  const auto age = static_cast<std::uint8_t>(ages.youngest + rng.below(ages.span));
  return StaffMember{.id = *id,
      .first_name = std::move(first_name),
      .last_name = std::move(last_name),
      .country = country,
      .role = role,
      .club = std::nullopt,
      .ability = static_cast<std::uint8_t>(std::round(ability)),
      .age = age};
}

}  // namespace veldmark
