#pragma once

// The game view, built afresh from the game on every call. It reads the game
// only and never fails: a missing reference falls back to a fixed value.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "api/game_view.h"
#include "state/game_state.h"

namespace veldmark {

GameView build_game_view(const GameState& game);

// The table of a competition in table order; empty without standings.
std::vector<TableRowView> standings_table_view(const GameState& game, std::uint64_t competition_id);

// The name and primary colour of a team's club: "TBD" and "#666" when the
// team or its club is missing.
std::string team_club_name(const GameState& game, std::uint64_t team_id);
std::string team_club_color(const GameState& game, std::uint64_t team_id);

// The fixtures of the given teams in the order they were played: by day, the
// results kept from an earlier season before all others, and the U14 league's
// before a gateway played again in a later season; those of one day in stored
// order, each listed once.
std::vector<FixtureView> collect_fixture_rows(const GameState& game, std::span<const std::uint64_t> team_ids);

}  // namespace veldmark
