/*
 * Turns submitted squad settings into stored ones: tactics are checked, capped and written to a
 * team, and texts are matched to mentalities and training focuses. store_tactics makes all its
 * checks before its first write, so a refused submission leaves the team's old tactics whole.
 */
#include "api/squad_settings.h"

#include <algorithm>

#include <fmt/format.h>

#include "rules/kept_text.h"
#include "state/state_helpers.h"
#include "worldgen/unicode_text.h"

namespace veldmark {

namespace {

// Limits the top end only, as the type has no negatives: 255 becomes 100 and 40 stays 40.
std::uint8_t capped(std::uint8_t value) { return std::min<std::uint8_t>(value, 100); }

// The refusal of a list longer than tactics_list_limit, naming the list as
// `what` and its entries as `entries`.
std::expected<void, std::string> check_tactics_list(std::string_view what, std::size_t length,
                                                    std::string_view entries) {
  // The limit itself is allowed; only a longer list is refused.
  if (length <= tactics_list_limit) return {};
  return std::unexpected(fmt::format("The {} is too long — keep it to {} {}.", what, tactics_list_limit, entries));
}

}  // namespace

Mentality mentality_from_text(std::string_view text) {
  std::string key = lower_case_for_matching(text);
  // With case already folded, "Very-Attacking" becomes "very_attacking" and matches below.
  std::replace(key.begin(), key.end(), '-', '_');
  if (key == "very_defensive") return Mentality::VeryDefensive;
  if (key == "defensive") return Mentality::Defensive;
  if (key == "attacking") return Mentality::Attacking;
  if (key == "very_attacking") return Mentality::VeryAttacking;
  // The text "balanced" has no test of its own and arrives here along with unknown texts.
  return Mentality::Balanced;
}

std::expected<void, std::string> store_tactics(GameState& game, std::uint64_t team_id, TacticsInput input) {
  Team* team = find_by_id(game.teams, team_id);
  if (team == nullptr) return std::unexpected("No such team");
  if (auto formation = check_kept_text("formation", input.formation); !formation) return formation;
  if (auto lineup = check_tactics_list("line-up", input.lineup.size(), "players"); !lineup) return lineup;
  if (auto positions = check_tactics_list("list of positions", input.positions.size(), "positions"); !positions)
    return positions;
  // From here on nothing can be refused, so any new check belongs above this line.
  Tactics& tactics = team->tactics;
  tactics.formation = std::move(input.formation);
  tactics.mentality = mentality_from_text(input.mentality);
  tactics.pressing = capped(input.pressing);
  tactics.defensive_line = capped(input.defensive_line);
  tactics.tempo = capped(input.tempo);
  tactics.width = capped(input.width);
  tactics.lineup = std::move(input.lineup);
  // The pairs are rebuilt one by one because each coordinate is capped: (120, 40) is stored as
  // (100, 40).
  tactics.positions.clear();
  for (const auto& [x, y] : input.positions) tactics.positions.emplace_back(capped(x), capped(y));
  return {};
}

std::optional<TrainingFocus> parse_training_focus(std::string_view text) {
  const std::string key = lower_case_for_matching(text);
  const auto& texts = EnumNames<TrainingFocus>::texts;
  // The index of the matching text is cast to the enum, so the texts must stand in the order of
  // the enum's values. Unlike for mentalities, '-' is not read as '_'.
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    if (texts[i] == key) return static_cast<TrainingFocus>(i);
  }
  return std::nullopt;
}

}  // namespace veldmark
