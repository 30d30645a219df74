/*
 * Tests how a team's eleven is chosen for the day. auto_lineup returns the stored tactics lineup
 * while it holds eleven different, available members of the squad; if one of these conditions
 * fails, it builds a new eleven from the available players. The build takes the best keeper first,
 * then the outfield by rating, and a second keeper only to fill up. Ids follow from the team and
 * the place in the squad, so the third player of team 1 is 103.
 */
#include "rules/lineup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/world_builder.h"

namespace veldmark {
namespace {

using Ids = std::vector<std::uint64_t>;
constexpr Position GK = Position::Goalkeeper;
constexpr Position CD = Position::CentralDefender;
constexpr Position CM = Position::CentralMidfielder;
constexpr Position CF = Position::CentralForward;

TEST(IsAvailable, NeedsTheInjuryOverAndNoSuspension) {
  Player p = testing::make_player(1, CM, 50);
  // The stored day is the first on which he is fit again, so day 13 still rules him out and day 14
  // does not.
  p.injured_until_day = 14;
  EXPECT_FALSE(is_available(p, 13));
  EXPECT_TRUE(is_available(p, 14));
  // The injury is over on day 14, so the suspension alone must now keep him out.
  p.suspended_games = 1;
  EXPECT_FALSE(is_available(p, 14));
}

TEST(AutoLineup, MissingTeamHasNoEleven) {
  testing::WorldBuilder world;
  world.team(1, 1, testing::full_squad(50));
  EXPECT_TRUE(auto_lineup(world.game, 2).empty());
}

// Squad of team 1: players 101 … 114. The stored eleven is 102 … 112 in a
// shuffled order; 113 and 114 are better and stay out; 101 is a keeper.
class StoredLineup : public ::testing::Test {
 protected:
  void SetUp() override {
    auto squad = testing::full_squad(50);
    squad.emplace_back(CF, 90);  // 112
    squad.emplace_back(CF, 95);  // 113
    squad.emplace_back(CM, 99);  // 114
    world.team(1, 1, squad);
    world.game.day = 21;
    // A stored eleven without a keeper and without the two best players still counts as valid;
    // neither is a reason to rebuild.
    world.game.teams[0].tactics.lineup = stored;
  }
  testing::WorldBuilder world;
  const Ids stored{112, 103, 102, 104, 105, 106, 107, 108, 109, 110, 111};
};

TEST_F(StoredLineup, IsUsedAsItStands) {
  EXPECT_EQ(auto_lineup(world.game, 1), stored);
  world.player(103).injured_until_day = 21;  // fit again today
  EXPECT_EQ(auto_lineup(world.game, 1), stored);
  EXPECT_EQ(world.game.teams[0].tactics.lineup, stored);
}

TEST_F(StoredLineup, IsRebuiltWhenAnyOfItIsNotValid) {
  // Built eleven: keeper 101, then 114, 113, 112, then the 50s in squad order.
  const Ids built{101, 114, 113, 112, 102, 103, 104, 105, 106, 107, 108};
  struct Case {
    std::string name;
    std::function<void(testing::WorldBuilder&)> spoil;
    Ids expected;
  };
  // Each case breaks one condition. The extra 114 and the repeated 112 are both fit squad members,
  // so only the length or the repetition can be what is caught. When 105 drops out, the 50s run
  // 102, 103, 104, 106, 107, 108, and 109 fills the last place.
  const std::vector<Case> cases{
      {"injured", [](auto& w) { w.player(105).injured_until_day = 22; },
          {101, 114, 113, 112, 102, 103, 104, 106, 107, 108, 109}},
      {"suspended", [](auto& w) { w.player(104).suspended_games = 2; },
          {101, 114, 113, 112, 102, 103, 105, 106, 107, 108, 109}},
      {"transferred", [](auto& w) { std::erase(w.game.teams[0].players, 106); },
          {101, 114, 113, 112, 102, 103, 104, 105, 107, 108, 109}},
      {"no such player", [](auto& w) { w.game.teams[0].tactics.lineup[3] = 999; }, built},
      {"ten ids", [](auto& w) { w.game.teams[0].tactics.lineup.pop_back(); }, built},
      {"twelve ids", [](auto& w) { w.game.teams[0].tactics.lineup.push_back(114); }, built},
      {"a player twice", [](auto& w) { w.game.teams[0].tactics.lineup[10] = 112; }, built},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one spoilt squad from carrying over into the next.
    testing::WorldBuilder spoilt = world;
    c.spoil(spoilt);
    EXPECT_EQ(auto_lineup(spoilt.game, 1), c.expected) << c.name;
  }
}

struct BuildCase {
  const char* name;
  std::vector<std::pair<Position, std::uint8_t>> squad;
  std::function<void(testing::WorldBuilder&)> adjust;
  Ids expected;
};

// In the first case keeper 105 (55) is preferred to 102 (40), then 106, 103 and 113 follow with
// 80, 70 and 61. Seven of the eight players on 60 fill the rest, so 112, the last of them, misses
// out.
TEST(AutoLineup, BuildsTheBestAvailableEleven) {
  auto nothing = [](testing::WorldBuilder&) {};
  const std::vector<BuildCase> cases{
      {"keeper first, then the outfield by rating, ties in squad order",
          {{CM, 60}, {GK, 40}, {CD, 70}, {CF, 60}, {GK, 55}, {CM, 80}, {CD, 60}, {CF, 60}, {CM, 60}, {CM, 60},
              {CD, 60}, {CF, 60}, {CD, 61}},
          nothing, {105, 106, 103, 113, 101, 104, 107, 108, 109, 110, 111}},
      {"two keepers and nine outfield players: the second keeper is the eleventh",
          {{CD, 50}, {GK, 40}, {CM, 70}, {CM, 50}, {GK, 60}, {CF, 50}, {CF, 90}, {CD, 50}, {CM, 50}, {CD, 50},
              {CM, 50}},
          nothing, {105, 107, 103, 101, 104, 106, 108, 109, 110, 111, 102}},
      {"injured and suspended players are never picked; short sides play short",
          {{GK, 50}, {CD, 50}, {CD, 50}, {CM, 50}, {CM, 50}, {CM, 50}, {CF, 50}, {CF, 50}, {GK, 70}, {CD, 50},
              {CF, 50}},
          [](testing::WorldBuilder& w) {
            // The world is on day 3, so an injury until day 5 still rules out the keeper rated 70,
            // and 101 with 50 is picked instead.
            w.player(109).injured_until_day = 5;
            w.player(110).suspended_games = 1;
            w.player(111).injured_until_day = 99;
          },
          {101, 102, 103, 104, 105, 106, 107, 108}},
      {"no keeper: eleven outfield players",
          {{CD, 50}, {CD, 51}, {CD, 52}, {CM, 53}, {CM, 54}, {CM, 55}, {CF, 56}, {CF, 57}, {CF, 58}, {CM, 59},
              {CD, 60}, {CD, 61}},
          nothing, {112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102}},
      {"a squad naming a player twice fields him once",
          {{GK, 50}, {CD, 50}, {CD, 50}},
          [](testing::WorldBuilder& w) { w.game.teams[0].players.push_back(102); }, {101, 102, 103}},
  };
  for (const BuildCase& c : cases) {
    testing::WorldBuilder world;
    world.game.day = 3;
    world.team(1, 1, c.squad);
    // Must run after team(), which creates the players that the adjustments look up by id.
    c.adjust(world);
    EXPECT_EQ(auto_lineup(world.game, 1), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace veldmark
