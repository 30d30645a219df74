#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace veldmark {

// Takes the player's id off every team list that holds it. A Founder Draft
// graduate is listed by his U16 side as well as by the senior side, so a
// player who leaves must be looked for in every list, not only his own team's.
void remove_from_team_lists(GameState& game, std::uint64_t player_id);

// Moves the player into a team of `club`: off every team list, onto the end
// of that team's list, and his record names the club and the team. His
// contracts are the caller's.
void move_player_to_team(GameState& game, std::uint64_t player_id, std::uint64_t club, std::uint64_t team_id);

// Deletes the player from the game: off every team list, every record with
// his id, and every contract and transfer offer that names him, since
// neither outlives its player. The user club's wage bill follows the
// contracts left.
void delete_player(GameState& game, std::uint64_t player_id);

}  // namespace veldmark
