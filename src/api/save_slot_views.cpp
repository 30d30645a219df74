/*
 * Builds two small views by copying from game data: the summary of a save, and one entry per
 * starting country. Enum values become their names as text, so the views keep no reference to
 * their source.
 */
#include "api/save_slot_views.h"

#include "api/view_lookup.h"
#include "rules/difficulty_settings.h"
#include "save/save_records.h"

namespace veldmark {

SaveSlotSummary save_slot_summary(const GameState& game, std::string slot) {
  const Club* club = user_club(game);
  // A missing club gives an empty name rather than a failure, so a summary can be made for any
  // game.
  const std::string club_name = club == nullptr ? std::string() : club->name;
  return SaveSlotSummary{.slot = std::move(slot),
                         .label = club_name,
                         .club_name = club_name,
                         .schema_version = current_save_schema,
                         .game_version = game.version,
                         .day = game.day,
                         .phase = std::string(enum_name(game.phase))};
}

std::vector<CountryTemplateView> country_template_views(const std::vector<CountryTemplate>& countries) {
  std::vector<CountryTemplateView> views;
  views.reserve(countries.size());
  for (const CountryTemplate& country : countries) {
    // The league size is computed from the same size whose name is shown, which keeps the two in
    // step.
    views.push_back(CountryTemplateView{.name = country.name,
                                        .adjective = country.adjective,
                                        .size = std::string(enum_name(country.profile.size)),
                                        .league_size = league_size(country.profile.size)});
  }
  return views;
}

}  // namespace veldmark
