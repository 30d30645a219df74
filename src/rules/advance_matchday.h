#pragma once

// What happens to the user's players after one of his matchdays: knocks,
// a development step, and serving suspensions after a live match.

#include <cstdint>
#include <optional>
#include <string>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

// Knocks for the starting elevens of the user's teams that played on day
// `day`; the medical centre makes them rarer and shorter. Each knock sets the
// player's return day, costs 15 condition and posts an inbox item.
void daily_tick(GameState& game, GameRng& rng, std::uint32_t day);

// One development step for every player of the user's active squads (both
// youth sides in the Youth Gateway, the senior side afterwards), followed by
// recovery of condition.
void development_pass(GameState& game, GameRng& rng);

// True while the user's U16 side still has a gateway fixture to play.
bool u16_gateway_games_left(const GameState& game);

// The rest of the user's matchday after a live match on day `day`: knocks,
// development, one game served of every suspension of the club's players,
// and, in the Youth Gateway once the U16 side has played all its gateway
// games, the verdict of the gateway.
std::optional<std::string> after_live_match(GameState& game, GameRng& rng, std::uint32_t day);

}  // namespace veldmark
