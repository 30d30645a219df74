#pragma once

// The scouting shortlist and a single scout report.

#include "api/reply_views.h"
#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

ScoutingView scouting_view(const GameState& game);

// The report on one player. Draws one integer below 5 for the trait line.
ScoutReportView scout_report_view(const GameState& game, GameRng& rng, const Player& player);

}  // namespace veldmark
