/*
 * Carries out the commands that start or read a game, change tactics and training, or upgrade
 * facilities and the stadium. Input that can be refused passes a rule or parser first, and a
 * refusal goes back as text in place of a view. After a change the answer is a view rebuilt from
 * the whole game, so callers replace what they hold.
 */
#include "api/build_game_view.h"
#include "api/game_commands.h"
#include "api/save_slot_views.h"
#include "api/squad_settings.h"
#include "rules/club_upgrades.h"
#include "rules/new_game.h"
#include "rules/starting_countries.h"

namespace veldmark {

namespace {

// The whole game view once a rule has changed the game, or the rule's refusal.
Answer<GameView> view_after(const GameState& game, std::expected<void, std::string> rule) {
  if (!rule) return std::unexpected(std::move(rule.error()));
  return build_game_view(game);
}

}  // namespace

Answer<GameView> api_new_game(std::optional<GameState>& slot, const NewGameOptions& options) {
  auto game = requested_new_game(options);
  if (!game) return std::unexpected(std::move(game.error()));
  // Reached only on success, so refused options leave a running game in the slot untouched.
  slot = std::move(*game);
  return build_game_view(*slot);
}

Answer<GameView> api_get_state(const GameState& game) { return build_game_view(game); }

Answer<GameView> api_set_tactics(GameState& game, std::uint64_t team_id, TacticsInput tactics) {
  // The rule runs while the arguments are evaluated, before view_after's body, and `game` is
  // passed by reference, so the view shows the stored tactics.
  return view_after(game, store_tactics(game, team_id, std::move(tactics)));
}

Answer<GameView> api_set_training_focus(GameState& game, std::string_view focus) {
  const auto parsed = parse_training_focus(focus);
  if (!parsed) return std::unexpected("Unknown training focus");
  game.training_focus = *parsed;
  return build_game_view(game);
}

Answer<GameView> api_set_delegate_training(GameState& game, bool delegated) {
  game.training_delegated = delegated;
  return build_game_view(game);
}

Answer<GameView> api_upgrade_facility(GameState& game, std::string_view kind) {
  return view_after(game, upgrade_facility(game, kind));
}

Answer<GameView> api_upgrade_stadium(GameState& game) { return view_after(game, upgrade_stadium(game)); }

Answer<std::vector<CountryTemplateView>> api_country_templates() {
  return country_template_views(starting_countries());
}

}  // namespace veldmark
