/*
 * Prices and carries out improvements to the user's ground and facilities. Both purchases run the
 * same way: find what is to be improved, ask a price function for the next step, compare the price
 * with the balance, and change the game only after every check has passed. A refusal comes back as
 * a text and leaves the game as it was. A purchase raises the record, pays through one shared
 * helper and posts an inbox item.
 */
#include "rules/club_upgrades.h"

#include <algorithm>

#include <fmt/format.h>

#include "rules/facility_keys.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// Does not look at the balance, so the caller must have compared it with the cost first. The
// ledger gets the negative amount, the same change the balance went through.
void pay(Club& club, std::uint32_t day, std::int64_t cost, std::string reason) {
  club.finance.balance -= cost;
  book_ledger_entry(club.finance, LedgerEntry{day, -cost, std::move(reason)});
}

}  // namespace

// Bounds are tested from the smallest up, so the first match is the tier. A ground of 3,000 goes
// to 8,000 seats; from 40,000 on a fixed 10,000 is added, so 45,000 becomes 55,000, then 65,000,
// where expansion ends.
std::optional<StadiumExpansion> next_stadium_expansion(std::uint32_t capacity) {
  if (capacity < 1'000) return StadiumExpansion{2'500, 300'000, 12};
  if (capacity < 5'000) return StadiumExpansion{8'000, 1'200'000, 10};
  if (capacity < 15'000) return StadiumExpansion{20'000, 4'000'000, 8};
  if (capacity < 40'000) return StadiumExpansion{45'000, 12'000'000, 6};
  if (capacity < 60'000) return StadiumExpansion{capacity + 10'000, 6'000'000, 3};
  return std::nullopt;
}

std::optional<std::int64_t> facility_upgrade_cost(std::uint8_t level) {
  if (level >= max_facility_level) return std::nullopt;
  // Going from level 0 to 1 costs 50,000, from 2 to 3 costs 450,000 and from 4 to 5 costs
  // 1,250,000.
  const std::int64_t next = level + 1;
  return 50'000 * next * next;
}

std::string_view facility_display_name(FacilityKind kind) {
  switch (kind) {
    case FacilityKind::TrainingPitches: return "Training Pitches";
    case FacilityKind::YouthAcademy: return "Youth Academy";
    case FacilityKind::MedicalCentre: return "Medical Centre";
    case FacilityKind::GymStrength: return "Gym & Strength Centre";
    case FacilityKind::AnalyticsDept: return "Analytics Department";
    case FacilityKind::ScoutingOffice: return "Scouting Office";
  }
  return "";
}

std::expected<void, std::string> upgrade_stadium(GameState& game) {
  Club* club = find_club(game, game.player_club);
  Stadium* stadium = club != nullptr && club->stadium ? find_by_id(game.stadiums, *club->stadium) : nullptr;
  if (stadium == nullptr) return std::unexpected("No stadium to expand.");
  const auto expansion = next_stadium_expansion(stadium->capacity);
  if (!expansion) return std::unexpected("Your stadium is already at the top tier.");
  if (club->finance.balance < expansion->cost) {
    return std::unexpected(fmt::format("Not enough funds — expansion costs {}.", expansion->cost));
  }
  stadium->capacity = expansion->capacity;
  // The sum is made as int, so 95 plus 10 is cut to 100 before it is narrowed to a byte.
  stadium->quality = static_cast<std::uint8_t>(std::min(stadium->quality + expansion->quality_gain, 100));
  pay(*club, game.day, expansion->cost, "Stadium expansion");
  push_inbox(game, "facility", "Stadium expanded",
             fmt::format("Your ground now holds {} — quality up to {}.", stadium->capacity, stadium->quality));
  return {};
}

std::expected<void, std::string> upgrade_facility(GameState& game, std::string_view key) {
  const auto kind = parse_facility_kind(key);
  if (!kind) return std::unexpected("Unknown facility");
  const auto facilities = club_facilities(game);
  const auto built = std::find_if(facilities.begin(), facilities.end(),
                                  [&](const Facility* facility) { return facility->kind == *kind; });
  // A facility that isn't built is priced as level 0, so a club with less than 50,000 hears about
  // the funds before it hears that nothing is built.
  const std::uint8_t level = built == facilities.end() ? 0 : (*built)->level;
  const auto cost = facility_upgrade_cost(level);
  if (!cost) return std::unexpected("That facility is already at maximum level.");
  Club* club = find_club(game, game.player_club);
  if (club == nullptr || club->finance.balance < *cost) {
    return std::unexpected(fmt::format("Not enough funds — an upgrade costs {}.", *cost));
  }
  if (built == facilities.end()) return std::unexpected("That facility isn't built yet.");
  Facility* facility = find_by_id(game.facilities, (*built)->id);
  ++facility->level;
  const std::string_view name = facility_display_name(*kind);
  pay(*club, game.day, *cost, fmt::format("{} upgrade", name));
  push_inbox(game, "facility", fmt::format("{} upgraded", name),
             fmt::format("Your {} is now level {}.", name, facility->level));
  return {};
}

}  // namespace veldmark
