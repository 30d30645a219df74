/*
 * Turns the drawn draft pool into display records, one for each player found by the pool's ids,
 * together with the founder budget and a projected finish. It takes the game as const and draws
 * nothing itself, so the pool has to be filled beforehand.
 */
#include "api/draft_pool_view.h"

#include <fmt/format.h>

#include "api/estimates.h"
#include "api/view_texts.h"
#include "state/state_helpers.h"
#include "rules/difficulty_settings.h"
#include "rules/draft.h"
#include "rules/player_lookup.h"
#include "sim/position_rating.h"

namespace veldmark {

FounderDraftPoolView founder_draft_pool_view(const GameState& game) {
  // The projection rests on league size and difficulty alone, so the candidates in the pool do not
  // affect it.
  const auto [best, worst] = projected_finish(league_size(game.country.profile.size), game.difficulty);
  FounderDraftPoolView view{.budget = game.founder_budget,
                            .projection = fmt::format("Projected finish: {}–{}", best, worst),
                            .candidates = {}};
  // The lookup yields positions in game.players, not player ids.
  for (std::size_t index : players_by_ids(game, game.draft_pool)) {
    const Player& player = game.players[index];
    // Rated once, so the overall shown and the asking wage derived from it agree.
    const std::uint8_t overall = overall_rating(player);
    view.candidates.push_back(DraftCandidateView{.player_id = player.id,
                                                 .name = player_name(player),
                                                 .age = player.age,
                                                 .position = std::string(position_code(player.position)),
                                                 .overall = overall,
                                                 .scout_note = scout_note_text(game, player),
                                                 .asking_wage = draft_wage(overall)});
  }
  return view;
}

}  // namespace veldmark
