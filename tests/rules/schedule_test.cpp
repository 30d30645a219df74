/*
 * Checks that round_robin and double_round_robin turn a team count into the right ordered list of
 * pairings. The first test compares whole lists for counts up to five, which pins match order,
 * round numbers and home sides. The second tests the rules behind such lists for 2 to 21 teams and
 * then checks the double schedule against the single one, match by match.
 */
#include "rules/schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace veldmark {
namespace {

// The function pointer lets single and double schedules share one table. A pairing reads as home
// team, away team and round, counted from zero.
struct ScheduleCase {
  const char* name;
  std::vector<Pairing> (*schedule)(std::uint64_t);
  std::uint64_t team_count;
  std::vector<Pairing> expected;
};

TEST(Schedule, MatchesTheListedPairingsRoundsAndHomeSides) {
  const std::vector<ScheduleCase> cases{
      {"single 0", round_robin, 0, {}},
      {"single 1", round_robin, 1, {}},
      {"double 0", double_round_robin, 0, {}},
      {"double 1", double_round_robin, 1, {}},
      {"single 2", round_robin, 2, {{0, 1, 0}}},
      {"double 2", double_round_robin, 2, {{0, 1, 0}, {1, 0, 1}}},
      {"single 3", round_robin, 3, {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}}},
      {"single 4", round_robin, 4, {{0, 3, 0}, {1, 2, 0}, {2, 0, 1}, {1, 3, 1}, {0, 1, 2}, {2, 3, 2}}},
      {"single 5", round_robin, 5,
          {{1, 4, 0}, {2, 3, 0}, {4, 0, 1}, {2, 1, 1}, {0, 3, 2}, {4, 2, 2}, {2, 0, 3}, {1, 3, 3}, {0, 1, 4},
              {3, 4, 4}}},
      {"double 4", double_round_robin, 4,
          {{0, 3, 0}, {1, 2, 0}, {2, 0, 1}, {1, 3, 1}, {0, 1, 2}, {2, 3, 2},  //
              {3, 0, 3}, {2, 1, 3}, {0, 2, 4}, {3, 1, 4}, {1, 0, 5}, {3, 2, 5}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.schedule(c.team_count), c.expected) << c.name;
  }
}

// Every pair meets once per leg, nobody plays twice in a round, and with an
// odd count the bye never reaches the caller and every team rests exactly once.
TEST(Schedule, EveryPairMeetsOncePerLegForManyCounts) {
  for (std::uint64_t n = 2; n <= 21; ++n) {
    // An odd count leaves one team resting in each round, so 5 teams need 5 rounds of 2 matches,
    // while 4 teams need 3.
    const std::uint64_t rounds = n % 2 == 0 ? n - 1 : n;
    const auto single = round_robin(n);
    ASSERT_EQ(single.size(), n * (n - 1) / 2) << n;

    std::set<std::pair<std::uint64_t, std::uint64_t>> unordered;
    std::map<std::uint32_t, std::set<std::uint64_t>> playing;
    std::uint32_t previous_round = 0;
    for (const Pairing& p : single) {
      ASSERT_LT(p.first, n);
      ASSERT_LT(p.second, n);
      ASSERT_NE(p.first, p.second);
      ASSERT_LT(p.round, rounds);
      ASSERT_GE(p.round, previous_round) << "ordered by round";
      previous_round = p.round;
      // minmax puts the smaller index first, so 1-2 and 2-1 become the same key and a repeated
      // pair fails to insert.
      EXPECT_TRUE(unordered.insert(std::minmax(p.first, p.second)).second) << n;
      EXPECT_TRUE(playing[p.round].insert(p.first).second) << n;
      EXPECT_TRUE(playing[p.round].insert(p.second).second) << n;
    }
    ASSERT_EQ(playing.size(), rounds);
    for (const auto& [round, teams] : playing) {
      EXPECT_EQ(teams.size(), n % 2 == 0 ? n : n - 1) << n << " round " << round;
    }

    const auto both = double_round_robin(n);
    ASSERT_EQ(both.size(), 2 * single.size());
    std::set<std::pair<std::uint64_t, std::uint64_t>> ordered;
    for (std::size_t k = 0; k < single.size(); ++k) {
      EXPECT_EQ(both[k], single[k]);
      // The return match keeps its place within the leg: with 4 teams, {0, 3, 0} comes back as {3,
      // 0, 3}.
      const Pairing& back = both[single.size() + k];
      const auto round = static_cast<std::uint32_t>(single[k].round + rounds);
      EXPECT_EQ(back, (Pairing{single[k].second, single[k].first, round}));
    }
    for (const Pairing& p : both) {
      EXPECT_TRUE(ordered.insert({p.first, p.second}).second) << "each home side once, n=" << n;
    }
  }
}

}  // namespace
}  // namespace veldmark
