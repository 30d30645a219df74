#pragma once

// League tables: entering a result and ranking the rows.

#include <cstdint>

#include "state/game_state.h"
#include "state/standings.h"

namespace veldmark {

// True when row a ranks above row b: more points, then the better goal
// difference, then more goals scored. Rows equal on all three compare equal,
// so a stable sort keeps their present order.
bool table_order(const TableRow& a, const TableRow& b);

// Sorts table rows by table_order, keeping the order of equal rows.
void sort_table(std::vector<TableRow>& rows);

// Adds one finished match to the table of its competition (rows for teams
// not yet in it are appended first) and re-sorts the table. A competition
// without a table is left alone.
void update_standings(GameState& game, std::uint64_t competition, std::uint64_t home_team, std::uint64_t away_team,
    std::uint8_t home_goals, std::uint8_t away_goals);

}  // namespace veldmark
