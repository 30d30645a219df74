/*
 * Plays matches between automatic elevens and writes their effects into the game. One fixture
 * passes through lineups, match sides and simulation; then the result is stored, the table updated
 * and the starters of both teams charged for the match. The bulk run picks the ids of the due
 * fixtures and sends each through that same path.
 */
#include "rules/computer_fixtures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/lineup.h"
#include "rules/match_side_builder.h"
#include "rules/standings.h"
#include "sim/match_engine.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

void credit_match(GameState& game, std::span<const std::uint64_t> eleven) {
  for (const std::uint64_t id : eleven) {
    if (Player* player = find_player(game, id)) credit_full_match(*player);
  }
}

}  // namespace

void credit_full_match(Player& player) {
  player.season_minutes += 90;
  // Stamina 45 costs 22 − 5 = 17 condition; a player at 10 then ends at 0, not below, which the
  // unsigned field could not hold.
  const int loss = std::max(8, 22 - player.attributes.stamina / 9);
  player.condition = static_cast<std::uint8_t>(std::max(0, player.condition - loss));
}

FixtureOutcome play_ai_fixture(GameState& game, std::uint64_t fixture_id, GameRng& rng) {
  Fixture* fixture = find_fixture(game, fixture_id);
  // Leaving here keeps a result from entering the table twice.
  if (fixture == nullptr || fixture->result.has_value()) {
    return {};
  }
  const std::uint64_t competition = fixture->competition;
  const std::uint64_t home = fixture->home;
  const std::uint64_t away = fixture->away;

  const std::vector<std::uint64_t> home_eleven = auto_lineup(game, home);
  const std::vector<std::uint64_t> away_eleven = auto_lineup(game, away);
  const MatchSide home_side = build_match_side(game, home, home_eleven);
  const MatchSide away_side = build_match_side(game, away, away_eleven);
  MatchResult result = simulate_match(rng, home_side, away_side);
  // The goals are copied out before the result is moved into the fixture, as they are still needed
  // for the table and the answer.
  const FixtureOutcome outcome{true, result.home_goals, result.away_goals};

  // Nothing above adds or removes fixtures, so the pointer still holds.
  fixture->result = std::move(result);
  update_standings(game, competition, home, away, outcome.home_goals, outcome.away_goals);
  credit_match(game, home_eleven);
  credit_match(game, away_eleven);
  return outcome;
}

void simulate_fixtures_until(GameState& game, GameRng& rng, std::span<const std::uint64_t> competitions,
    std::span<const std::uint64_t> excluded_teams, std::uint32_t last_day, std::uint32_t day_limit) {
  std::vector<std::uint64_t> due;
  for (const Fixture& fixture : game.fixtures) {
    // last_day is inclusive and day_limit exclusive: with both at 10, fixtures up to day 9 are
    // played.
    if (contains_id(competitions, fixture.competition) && !fixture.result.has_value() && fixture.day <= last_day &&
        fixture.day < day_limit && !contains_id(excluded_teams, fixture.home) && !contains_id(excluded_teams, fixture.away)) {
      due.push_back(fixture.id);
    }
  }
  for (const std::uint64_t id : due) {
    play_ai_fixture(game, id, rng);
  }
}

}  // namespace veldmark
