/*
 * Builds the scouting shortlist and the report on a single player, with the difficulty deciding
 * how much of a player's ability is revealed. The shortlist only reads the game, while a report
 * also advances the random generator to choose its closing line. Both take their accuracy from the
 * difficulty settings.
 */
#include "api/scouting_views.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "api/estimates.h"
#include "api/view_lookup.h"
#include "api/view_texts.h"
#include "state/state_helpers.h"
#include "rules/difficulty_settings.h"
#include "rules/player_lookup.h"
#include "rules/scouting_search.h"
#include "rules/scouting_signing.h"
#include "rules/transfers_values.h"
#include "sim/position_rating.h"

namespace veldmark {

namespace {

// The number of lines is also the bound of the random draw in scout_report_view, so adding or
// removing one changes which line a given generator state picks.
constexpr std::array<std::string_view, 5> trait_lines = {
    "Reads the game well.", "Needs the right environment.", "Coachable and driven.",
    "Streaky, but the upside is there.", "A strong character in the group."};

constexpr std::uint8_t academy_age = 18;

// The overall rating is computed once and feeds both fee and wage. As for can_sign, a player of 18
// passes on age alone, while one of 19 passes only if the game has a senior team.
ProspectView prospect_view(const GameState& game, const Player& player, double accuracy) {
  const std::uint8_t overall = overall_rating(player);
  EstimateTexts estimates = estimate_texts(accuracy, player);
  return ProspectView{.player_id = player.id,
                      .name = player_name(player),
                      .age = player.age,
                      .position = std::string(position_code(player.position)),
                      .overall = overall,
                      .current_estimate = std::move(estimates.current),
                      .potential_estimate = std::move(estimates.potential),
                      .asking_fee = scouting_fee(overall, player.age),
                      .asking_wage = wage_demand(overall),
                      .note = scout_note_text(game, player),
                      .can_sign = player.age <= academy_age || game.player_team_senior.has_value()};
}

}  // namespace

ScoutingView scouting_view(const GameState& game) {
  const double accuracy = difficulty_settings(game.difficulty).scouting_accuracy;
  ScoutingView view{.balance = user_club_balance(game), .scout_cost = scouting_sweep_cost, .prospects = {}};
  // The pool stores player ids, which are resolved to positions in game.players before the cards
  // are built.
  for (std::size_t index : players_by_ids(game, game.scouting_pool)) {
    view.prospects.push_back(prospect_view(game, game.players[index], accuracy));
  }
  return view;
}

ScoutReportView scout_report_view(const GameState& game, GameRng& rng, const Player& player) {
  const double accuracy = difficulty_settings(game.difficulty).scouting_accuracy;
  const std::string_view position = full_position_name(player.position);
  const int spread = estimate_spread(accuracy);
  // The cast drops the fraction instead of rounding: an accuracy of 0.75 gives 75, and 0.758 would
  // also give 75.
  ScoutReportView view{.player_id = player.id,
                       .name = player_name(player),
                       .current_estimate = {},
                       .potential_estimate = {},
                       .position_fit = std::string(position),
                       .confidence = static_cast<std::uint8_t>(accuracy * 100.0),
                       .notes = {}};
  std::string note;
  switch (game.difficulty) {
    // Easy shows the true values; the "~" before the potential is only wording, as the number
    // behind it is exact. The spread is not used here.
    case Difficulty::Easy:
      view.current_estimate = std::to_string(player.current_ability);
      view.potential_estimate = fmt::format("~{}", player.potential_ability);
      note = fmt::format("A clear read: {} with a ceiling around {}. Talent level {}.", position,
                         player.potential_ability, player.talent_level);
      break;
    // Both abilities become ranges built from the same spread, and the note gives no numbers.
    case Difficulty::Medium:
      view.current_estimate = estimate_range(player.current_ability, spread, "–");
      view.potential_estimate = estimate_range(player.potential_ability, spread, "–");
      note = fmt::format("Promising {} — the numbers are fuzzy but the profile is real.", position);
      break;
    // The current ability is still a range, but the potential is withheld entirely.
    case Difficulty::Hard:
      view.current_estimate = estimate_range(player.current_ability, spread, "–");
      view.potential_estimate = "Unclear";
      note = fmt::format("Hard to call. A {} worth watching, but no guarantees.", position);
      break;
  }
  // Drawn after the switch, so each report uses one draw whatever the difficulty and the generator
  // advances equally.
  view.notes = note + " " + std::string(trait_lines[rng.below(trait_lines.size())]);
  return view;
}

}  // namespace veldmark
