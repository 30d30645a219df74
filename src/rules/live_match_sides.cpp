/*
 * Answers which team the user fields and what a side is called, reading the game by id.
 */
#include "rules/live_match_sides.h"

#include "state/state_helpers.h"

namespace veldmark {

std::uint64_t live_user_team(const GameState& game) { return game.player_team_senior.value_or(game.player_team_u16); }

std::string live_side_name(const GameState& game, std::uint64_t team_id) {
  const Team* team = find_team(game, team_id);
  // A missing team skips the club lookup, so both gaps end in the empty text.
  const Club* club = team == nullptr ? nullptr : find_club(game, team->club);
  return club == nullptr ? std::string() : club->name;
}

}  // namespace veldmark
