#pragma once

// The ends of a season: the review, ageing and renewal of a senior season,
// and the verdict of the Youth Gateway with its retry.

#include <expected>
#include <string>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// Called when nothing is left to play. In the senior phase: the season
// review, ageing (up to 40), a development step, contract expiries, the youth
// intake, rival offers, then the same fixture list with cleared results and
// a zeroed table. The calendar day is left where it is.
std::string season_complete(GameState& game, GameRng& rng);

// The Youth Gateway's verdict once the U16 side has played its games, put
// after `message`: the Founder Draft opens at the points target; a miss gives
// a retry season on easy and medium and ends the project on hard. Outside the
// gateway, or once the draft is open, `message` comes back unchanged. A retry
// that cannot be set up (no record ids left) answers why and changes nothing.
std::string gateway_complete(GameState& game, GameRng& rng, const std::string& message);

// A retry of the gateway season: a new U16 squad (stronger on easy) replaces
// the old one (their contracts go with the players), and the gateway's
// results and table start again. Fails, changing nothing, only when the game
// has no record ids left.
std::expected<void, std::string> youth_arrivals(GameState& game, GameRng& rng, bool stronger);

}  // namespace veldmark
