/*
 * Finds the clubs, teams and competitions that views refer to by id, turning a missing record into
 * null, an empty name or zero.
 */
#include "api/view_lookup.h"

#include "state/state_helpers.h"

namespace veldmark {

const Club* user_club(const GameState& game) { return find_club(game, game.player_club); }

const Club* team_club(const GameState& game, std::uint64_t team_id) {
  // Two steps, team then its club; either may be missing, so callers must check for null.
  const Team* team = find_team(game, team_id);
  return team == nullptr ? nullptr : find_club(game, team->club);
}

std::string competition_name(const GameState& game, std::uint64_t competition_id) {
  const Competition* competition = find_by_id(game.competitions, competition_id);
  return competition == nullptr ? std::string() : competition->name;
}

std::int64_t user_club_balance(const GameState& game) {
  const Club* club = user_club(game);
  return club == nullptr ? 0 : club->finance.balance;
}

}  // namespace veldmark
