/*
 * Rates the players on the pitch from the match's score and event list, without storing anything.
 * Each side is rated separately, and the map form looks up the fixture to learn which teams played
 * and then indexes the same ratings by player.
 */
#include <algorithm>
#include <cstdint>

#include "rules/live_match.h"
#include "sim/match_rating.h"
#include "sim/position_rating.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

using Ratings = std::vector<std::pair<std::uint64_t, float>>;

std::uint32_t count_events(const LiveMatch& match, auto&& matches) {
  return static_cast<std::uint32_t>(std::ranges::count_if(match.events, matches));
}

void rate_side(const GameState& game, const LiveMatch& match, const std::vector<std::uint64_t>& lineup,
    std::uint64_t team, std::uint8_t goals_for, std::uint8_t goals_against, Ratings& ratings) {
  // Saves are counted for the whole team, so every player of the side is rated with the same
  // figure.
  const std::uint32_t saves = count_events(
      match, [team](const MatchEvent& e) { return e.kind == MatchEventKind::Save && e.team == team; });
  for (const std::uint64_t id : lineup) {
    const Player* player = find_player(game, id);
    if (player == nullptr) {
      continue;
    }
    // An event without a player never equals an id, so an unattributed goal is credited to nobody.
    const std::uint32_t scored = count_events(
        match, [id](const MatchEvent& e) { return e.kind == MatchEventKind::Goal && e.player == id; });
    ratings.emplace_back(id, match_rating({player->position, overall_rating(*player), goals_for, goals_against,
                                 saves, scored}));
  }
}

}  // namespace

Ratings live_match_ratings(const GameState& game, const LiveMatch& match, std::uint64_t home_team,
    std::uint64_t away_team) {
  Ratings ratings;
  rate_side(game, match, match.home_lineup, home_team, match.home_goals, match.away_goals, ratings);
  // The goals swap places here: at 2-1 the away side is rated with 1 for and 2 against.
  rate_side(game, match, match.away_lineup, away_team, match.away_goals, match.home_goals, ratings);
  return ratings;
}

std::map<std::uint64_t, float> live_player_ratings(const GameState& game, const LiveMatch& match) {
  const Fixture* fixture = find_fixture(game, match.fixture_id);
  if (fixture == nullptr) {
    return {};
  }
  const Ratings ratings = live_match_ratings(game, match, fixture->home, fixture->away);
  // Should an id occur twice, the map keeps its first rating, the home side's.
  return {ratings.begin(), ratings.end()};
}

}  // namespace veldmark
