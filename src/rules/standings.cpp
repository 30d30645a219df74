#include "rules/standings.h"

#include <algorithm>

namespace veldmark {
namespace {

// Taken in 64 bits so that counters anywhere in their 32-bit range give the
// true difference.
std::int64_t goal_difference(const TableRow& row) {
  return std::int64_t{row.goals_for} - std::int64_t{row.goals_against};
}

TableRow& row_of(std::vector<TableRow>& rows, std::uint64_t team) {
  const auto found = std::ranges::find(rows, team, &TableRow::team);
  if (found != rows.end()) {
    return *found;
  }
  return rows.emplace_back(TableRow{.team = team});
}

void count_result(TableRow& row, std::uint8_t scored, std::uint8_t conceded) {
  row.played += 1;
  row.goals_for += scored;
  row.goals_against += conceded;
  if (scored > conceded) {
    row.won += 1;
    row.points += 3;
  } else if (scored == conceded) {
    row.drawn += 1;
    row.points += 1;
  } else {
    row.lost += 1;
  }
}

}  // namespace

bool table_order(const TableRow& a, const TableRow& b) {
  if (a.points != b.points) {
    return a.points > b.points;
  }
  if (goal_difference(a) != goal_difference(b)) {
    return goal_difference(a) > goal_difference(b);
  }
  return a.goals_for > b.goals_for;
}

void sort_table(std::vector<TableRow>& rows) { std::ranges::stable_sort(rows, table_order); }

void update_standings(GameState& game, std::uint64_t competition, std::uint64_t home_team, std::uint64_t away_team,
    std::uint8_t home_goals, std::uint8_t away_goals) {
  const auto table = std::ranges::find(game.standings, competition, &Standings::competition);
  if (table == game.standings.end()) {
    return;
  }
  std::vector<TableRow>& rows = table->rows;
  // Both rows exist before either is counted, home first; the second lookup
  // happens after any append, so no reference is held across it.
  row_of(rows, home_team);
  row_of(rows, away_team);
  count_result(row_of(rows, home_team), home_goals, away_goals);
  count_result(row_of(rows, away_team), away_goals, home_goals);
  sort_table(rows);
}

}  // namespace veldmark
