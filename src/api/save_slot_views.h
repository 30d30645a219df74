#pragma once

// The summary of a saved game, and the starting countries as the new-game
// screen lists them.

#include <string>
#include <vector>

#include "api/reply_views.h"
#include "rules/starting_countries.h"
#include "state/game_state.h"

namespace veldmark {

// The user's club name as label and club name (empty without the club).
SaveSlotSummary save_slot_summary(const GameState& game, std::string slot);

// One view per country, in the order given.
std::vector<CountryTemplateView> country_template_views(const std::vector<CountryTemplate>& countries);

}  // namespace veldmark
