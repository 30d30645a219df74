#pragma once

// The squads of the user's club with their player cards, and the six
// facility cards.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "api/game_view.h"
#include "state/game_state.h"

namespace veldmark {

// The card of one player. Potential, talent level, morale and the distinct
// talent are shown on easy for everyone, on medium for the user's club's
// own players only, and never on hard.
PlayerView player_view(const GameState& game, const Player& player);

// One card per player, in the order given.
std::vector<PlayerView> collect_player_views(const GameState& game, std::span<const Player* const> players);

// One squad per team of the user's club: senior first, then U16, then the
// rest, each squad's players by overall, best first. Empty without the club.
std::vector<SquadView> squad_views(const GameState& game);

// One card per facility kind, in the kinds' order; a kind the club lacks
// shows level 0.
std::vector<FacilityView> facility_views(const GameState& game);

}  // namespace veldmark
