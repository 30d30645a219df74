/*
 * Covers the ranking of league rows and the booking of a match result into a competition's table.
 * The comparison is tested alone first, then the sort built on it, then whole updates, where a
 * result changes two rows and the table is ranked again. Ties matter throughout: rows equal on the
 * three keys stay in the order they had.
 */
#include "rules/standings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace veldmark {
namespace {

constexpr std::uint64_t league = 500;

// Played, won, drawn and lost stay at their defaults, since ranking looks only at points and
// goals.
TableRow row(std::uint64_t team, std::uint32_t points, std::uint32_t goals_for, std::uint32_t goals_against) {
  return {.team = team, .goals_for = goals_for, .goals_against = goals_against, .points = points};
}

std::vector<std::uint64_t> teams_of(const std::vector<TableRow>& rows) {
  std::vector<std::uint64_t> teams;
  for (const TableRow& r : rows) {
    teams.push_back(r.team);
  }
  return teams;
}

TEST(TableOrder, RanksByPointsThenGoalDifferenceThenGoalsFor) {
  struct Case {
    const char* name;
    TableRow a, b;
    bool a_above_b, b_above_a;
  };
  // Each pair is compared both ways, and equal rows must give false twice, as a sort needs from a
  // strict ordering. In "better difference" 5 − 1 = 4 beats 9 − 6 = 3 despite fewer goals. In
  // "huge counters" a signed 32-bit difference would read 4,000,000,000 as −294,967,296.
  const Case cases[] = {
      {"more points", row(1, 10, 0, 20), row(2, 9, 30, 0), true, false},
      {"better difference", row(1, 9, 5, 1), row(2, 9, 9, 6), true, false},
      // 3 for and 3 against ranks above 1 for and 1 against.
      {"more goals for", row(1, 9, 3, 3), row(2, 9, 1, 1), true, false},
      {"negative difference", row(1, 9, 2, 5), row(2, 9, 0, 4), true, false},
      {"equal on all three", row(1, 9, 4, 2), row(2, 9, 4, 2), false, false},
      // The difference is taken wide: no 32-bit wrap turns it around.
      {"huge counters", row(1, 9, 4'000'000'000u, 0), row(2, 9, 0, 0), true, false},
      {"huge goals against", row(1, 9, 0, 0), row(2, 9, 0, 4'000'000'000u), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table_order(c.a, c.b), c.a_above_b) << c.name;
    EXPECT_EQ(table_order(c.b, c.a), c.b_above_a) << c.name;
  }
}

// 9 comes before 7, and 4 before 2 and 1, purely because they did so in the input; ordering ties
// by id would fail here.
TEST(TableOrder, SortKeepsTheOrderOfTiedRows) {
  std::vector<TableRow> rows{row(4, 3, 2, 1), row(9, 6, 2, 1), row(2, 3, 2, 1), row(7, 6, 2, 1), row(1, 3, 2, 1)};
  sort_table(rows);
  EXPECT_EQ(teams_of(rows), (std::vector<std::uint64_t>{9, 7, 4, 2, 1}));
}

// Team 10 stands in both tables, so a result booked to the wrong competition would show in table
// 499.
class UpdateStandings : public ::testing::Test {
 protected:
  void SetUp() override {
    game.standings.push_back({.competition = 499, .rows = {row(10, 0, 0, 0)}});
    game.standings.push_back({.competition = league, .rows = {row(10, 0, 0, 0), row(20, 0, 0, 0), row(30, 0, 0, 0)}});
  }
  const std::vector<TableRow>& table() const { return game.standings[1].rows; }
  // The reference points into the live rows: fetch it again after an update, which may reorder or
  // append them. A missing team throws and so fails the test.
  const TableRow& row_for(std::uint64_t team) const {
    for (const TableRow& r : table()) {
      if (r.team == team) {
        return r;
      }
    }
    throw std::logic_error("no row");
  }
  GameState game;
};

TEST_F(UpdateStandings, GoallessDrawGivesBothAPoint) {
  update_standings(game, league, 20, 30, 0, 0);
  for (std::uint64_t team : {20, 30}) {
    EXPECT_EQ(row_for(team), (TableRow{.team = team, .played = 1, .drawn = 1, .points = 1}));
  }
  // 20 and 30 now lead; 10 falls behind them, and the tied pair keeps its order.
  EXPECT_EQ(teams_of(table()), (std::vector<std::uint64_t>{20, 30, 10}));
  EXPECT_EQ(game.standings[0].rows, std::vector<TableRow>{row(10, 0, 0, 0)});
}

TEST_F(UpdateStandings, WinAndDefeatAreCountedForBothSides) {
  update_standings(game, league, 30, 10, 1, 3);
  EXPECT_EQ(row_for(10),
      (TableRow{.team = 10, .played = 1, .won = 1, .goals_for = 3, .goals_against = 1, .points = 3}));
  EXPECT_EQ(row_for(30), (TableRow{.team = 30, .played = 1, .lost = 1, .goals_for = 1, .goals_against = 3}));
  // 20 has not played, yet its difference of 0 ranks above the −2 of 30, both on no points.
  EXPECT_EQ(teams_of(table()), (std::vector<std::uint64_t>{10, 20, 30}));
}

TEST_F(UpdateStandings, EqualRowsKeepTheirOrderFromBeforeTheResult) {
  update_standings(game, league, 30, 20, 2, 1);  // 30 leads
  update_standings(game, league, 10, 20, 2, 1);  // 10 equals 30 on every key
  EXPECT_EQ(teams_of(table()), (std::vector<std::uint64_t>{30, 10, 20}));
}

TEST_F(UpdateStandings, UnknownTeamsAreAppendedHomeFirstThenSorted) {
  update_standings(game, league, 77, 88, 1, 1);
  EXPECT_EQ(teams_of(table()), (std::vector<std::uint64_t>{77, 88, 10, 20, 30}));
  // The home side 99 is new and 10 is not: only the missing row is appended, and its difference of
  // −5 leaves it last.
  update_standings(game, league, 99, 10, 0, 5);
  EXPECT_EQ(teams_of(table()), (std::vector<std::uint64_t>{10, 77, 88, 20, 30, 99}));
  EXPECT_EQ(row_for(99), (TableRow{.team = 99, .played = 1, .lost = 1, .goals_against = 5}));
}

TEST_F(UpdateStandings, CompetitionWithoutTableChangesNothing) {
  const GameState before = game;
  update_standings(game, 12345, 10, 20, 4, 0);
  EXPECT_EQ(game, before);
}

TEST_F(UpdateStandings, FirstTableOfTheCompetitionIsUsed) {
  game.standings.push_back({.competition = league, .rows = {}});
  update_standings(game, league, 10, 20, 1, 0);
  EXPECT_EQ(row_for(10).points, 3u);
  EXPECT_TRUE(game.standings[2].rows.empty());
}

}  // namespace
}  // namespace veldmark
