/*
 * Gathers one side of a match from the game state: the player ids are resolved to records, each
 * reduced to the values the engine uses, and joined with the club's name and the team's tactics.
 */
#include "rules/match_side_builder.h"

#include "state/default_tactics.h"
#include "rules/player_lookup.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {

std::vector<SidePlayer> collect_side_players(const GameState& game, std::span<const std::uint64_t> player_ids) {
  std::vector<SidePlayer> side;
  for (const std::size_t index : players_by_ids(game, player_ids)) {
    const Player& player = game.players[index];
    // Rating and condition are taken as they stand now; a side built earlier keeps its old values.
    side.push_back({player.id, player.attributes, overall_rating(player), player.condition, player.position});
  }
  return side;
}

MatchSide build_match_side(const GameState& game, std::uint64_t team_id, std::span<const std::uint64_t> player_ids) {
  const Team* team = find_team(game, team_id);
  const Club* club = team == nullptr ? nullptr : find_club(game, team->club);
  return {.club_name = club == nullptr ? "Unknown" : club->name,
      .team_id = team_id,
      .tactics = team == nullptr ? default_tactics() : team->tactics,
      .players = collect_side_players(game, player_ids)};
}

}  // namespace veldmark
