#pragma once

// Fixtures the computer plays at once: the other clubs' matches as the
// calendar moves on, and the user's when he chooses to simulate.

#include <cstdint>
#include <span>

#include "sim/game_rng.h"
#include "state/game_state.h"

namespace veldmark {

struct FixtureOutcome {
  bool played = false;
  std::uint8_t home_goals = 0;
  std::uint8_t away_goals = 0;
};

// Plays one fixture with both automatic elevens: stores the result, enters it
// into the table and credits every starter with 90 minutes and a condition
// loss. A missing fixture, or one that already has a result, is not played
// and draws nothing.
FixtureOutcome play_ai_fixture(GameState& game, std::uint64_t fixture_id, GameRng& rng);

// One full match for a player: 90 more minutes this season, and
// 22 − ⌊stamina / 9⌋ (at least 8) off his condition, which stops at 0.
void credit_full_match(Player& player);

// Plays, in fixture-list order, every fixture of the given competitions that
// has no result, falls on or before last_day and before day_limit, and has no
// excluded team on either side. The list is taken before the first match.
void simulate_fixtures_until(GameState& game, GameRng& rng, std::span<const std::uint64_t> competitions,
    std::span<const std::uint64_t> excluded_teams, std::uint32_t last_day, std::uint32_t day_limit);

}  // namespace veldmark
