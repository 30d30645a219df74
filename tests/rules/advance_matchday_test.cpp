/*
 * Checks the work done around a matchday: the knocks that daily_tick hands out, the training and
 * recovery that development_pass applies, and the suspensions and gateway verdict that
 * after_live_match settles. Random draws are part of the contract. The knock tests start a
 * generator at a state picked to give a wanted first draw, or count the steps taken, while the
 * development tests replay the expected calls on a second generator with the same seed and compare
 * final states. A change in the number or order of draws can therefore fail a test even when the
 * players look right.
 */
#include "rules/advance_matchday.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rules/season_world.h"
#include "sim/development.h"
#include "sim/rng_support.h"

namespace veldmark {
namespace {

constexpr std::uint32_t matchday = 10;

// A generator whose next real is `real` (to within 2^-53).
GameRng rng_with_real(double real) {
  // The real occupies the top 53 bits of the output and the low 11 stay zero: 0.5 becomes 2^52,
  // shifted to 2^63, half the 64-bit range. The argument must stay below 1, since 1.0 would be
  // shifted out to 0.
  return testing::rng_giving(static_cast<std::uint64_t>(std::ldexp(real, 53)) << 11);
}

// A generator whose first real is below `chance` and whose next output is
// ≡ x (mod 40): a knock of a chosen length.
GameRng rng_with_knock(double chance, std::uint64_t x) {
  // Every candidate x + 40k leaves the same remainder, so k is free to vary until the draw before
  // it is small enough. With a chance of 0.01 that takes about a hundred tries on average.
  for (std::uint64_t k = 0;; ++k) {
    const GameRng second = testing::rng_giving(x + 40 * k);
    // A draw moves the state on by golden_gamma, so subtracting it steps back one draw. The test
    // draw is made on a copy, because drawing from `first` itself would use up the real that the
    // tick needs.
    GameRng first{second.state - testing::golden_gamma};
    if (GameRng probe = first; probe.real() < chance) return first;
  }
}

// The user's senior team 1 played team 2 on day 10; its goalkeeper 101 is
// the first of the eleven, so the first draw of a tick is his.
class Knocks : public ::testing::Test {
 protected:
  void SetUp() override {
    world.fixture(50, testing::division, matchday, 1, 2).result = MatchResult{};
    world.game.day = matchday;
  }

  // The facility goes both into the game's list and, by its id 70, into the club's own list. Call
  // it once per world, after SetUp, or id 70 is entered twice.
  void set_medical_centre(std::uint8_t level) {
    world.game.facilities.push_back({70, FacilityKind::MedicalCentre, level});
    find_by_id(world.game.clubs, testing::user_club)->facilities.push_back(70);
  }

  Player& keeper() { return world.player(101); }

  testing::WorldBuilder world = testing::senior_world(2);
};

TEST_F(Knocks, ChanceGrowsWithAgeAndTirednessAndFallsWithTheMedicalCentre) {
  struct Case {
    const char* name;
    std::uint8_t age, condition, medical;
    double chance;
  };
  // The products fit 0.02 × (age factor + tiredness) × medical factor. Tiredness is 0.9 at
  // condition 50 and 1.8 at 0, so over 30 the sum is 1.6 + 1.8 = 3.4. Level 5 gives 0.55, a cut of
  // 0.09 a level; level 9 would leave 0.19, hence the floor of 0.4.
  const Case cases[] = {
      {"fresh and 24", 24, 100, 0, 0.02},
      {"exhausted and over 30", 31, 0, 0, 0.02 * 3.4},
      {"exhausted over 30, medical centre 5", 31, 0, 5, 0.068 * 0.55},
      {"28, half tired", 28, 50, 0, 0.02 * (1.3 + 0.9)},
      {"16, fresh, medical centre 9 floors at 0.4", 16, 100, 9, 0.02 * 1.25 * 0.4},
      {"condition above 100 adds nothing", 20, 255, 0, 0.02},
  };
  for (const Case& c : cases) {
    for (const bool below : {true, false}) {
      // A tick changes players and inbox, so each run needs a new world. SetUp must follow by
      // hand, because the assignment also drops the played fixture and the day.
      world = testing::senior_world(2);
      SetUp();
      if (c.medical > 0) set_medical_centre(c.medical);
      keeper().age = c.age;
      keeper().condition = c.condition;
      // The margin of 1e-9 is far wider than the 2^-53 rounding of rng_with_real, so the two runs
      // fall on either side of the threshold and pin the chance closely.
      GameRng rng = rng_with_real(below ? c.chance - 1e-9 : c.chance + 1e-9);
      daily_tick(world.game, rng, matchday);
      EXPECT_EQ(keeper().injured_until_day > matchday, below) << c.name << (below ? " below" : " above");
    }
  }
}

TEST_F(Knocks, LengthComesFromTheDrawAndTheMedicalCentre) {
  struct Case {
    std::uint8_t medical;
    std::uint64_t x;
    std::uint32_t days, weeks;
  };
  // Weeks are (days + 3) ÷ 7 in whole numbers, but at least 1: 29 days give 32 ÷ 7 = 4, while 3
  // days give 6 ÷ 7 = 0 and are still reported as one week.
  const Case cases[] = {
      {0, 0, 6, 1},    // (0 + 6) days
      {0, 39, 45, 6},  // (39 + 6) days, (45 + 3) ÷ 7 weeks
      {5, 0, 4, 1},    // round(6 × 0.65) = round(3.9)
      {5, 39, 29, 4},  // round(45 × 0.65) = round(29.25)
      {5, 17, 15, 2},  // round(23 × 0.65) = round(14.95)
      {1, 3, 8, 1},    // round(9 × 0.93) = round(8.37)
      {10, 0, 3, 1},   // round(6 × 0.3) = 2, at least 3
  };
  for (const Case& c : cases) {
    world = testing::senior_world(2);
    SetUp();
    if (c.medical > 0) set_medical_centre(c.medical);
    // Low condition keeps the chance above the 0.01 drawn for. Tiredness adds 1.08, so even with
    // the medical factor at 0.4 and an age factor of 1 it is 0.02 × 2.08 × 0.4 ≈ 0.017. The knock
    // then costs 15 condition, 40 to 25.
    keeper().condition = 40;
    GameRng rng = rng_with_knock(0.01, c.x);
    daily_tick(world.game, rng, matchday);
    EXPECT_EQ(keeper().injured_until_day, matchday + c.days) << int{c.medical} << " / " << c.x;
    EXPECT_EQ(keeper().condition, 25);
    // Teammates may be hurt in the same tick, so the item is looked up by the keeper's title and
    // not by its place in the inbox.
    const auto item = std::ranges::find(world.game.inbox, std::string("P 101 injured"), &InboxItem::title);
    ASSERT_NE(item, world.game.inbox.end());
    EXPECT_EQ(item->kind, "injury");
    EXPECT_EQ(item->day, matchday);
    EXPECT_EQ(item->body, "P 101 picked up a knock and is out for about " + std::to_string(c.weeks) + " week(s).");
  }
}

// A knock takes 15, and 5 − 15 has to stop at 0; wrapped into eight unsigned bits it would read
// 246, a player in top shape.
TEST_F(Knocks, ConditionNeverFallsBelowZero) {
  keeper().condition = 5;
  GameRng rng = rng_with_knock(0.02, 0);
  daily_tick(world.game, rng, matchday);
  EXPECT_GT(keeper().injured_until_day, matchday);
  EXPECT_EQ(keeper().condition, 0);
}

TEST_F(Knocks, OnlyElevensOfUserTeamsThatPlayedCostDraws) {
  // A second user team that did not play on the matchday.
  testing::add_club_team(world, 3, testing::user_club, TeamLevel::U16);
  world.fixture(51, testing::division, matchday + 7, 3, 2);
  // Two starters already injured past the matchday are passed over without a draw.
  world.player(102).injured_until_day = matchday + 1;
  world.player(103).injured_until_day = matchday + 20;
  // A twelfth player on the bench is not a candidate.
  world.game.players.push_back(testing::make_player(112, Position::CentralMidfielder, 30));
  world.game.teams[0].players.push_back(112);

  GameRng rng{77};
  // The copy marks the starting state for steps_between. Of twelve players two are out, so ten
  // reals are drawn, plus one integer for each knock: two knocks would make 12 steps.
  const GameRng before = rng;
  daily_tick(world.game, rng, matchday);
  const auto knocks = std::ranges::count(world.game.inbox, std::string("injury"), &InboxItem::kind);
  // 11 starters with 102 and 103 out: 101, 104 … 112 → 10 reals, one integer per knock.
  EXPECT_EQ(testing::steps_between(before, rng), 10u + static_cast<std::uint64_t>(knocks));
  EXPECT_EQ(world.player(103).injured_until_day, matchday + 20);
}

TEST_F(Knocks, NoMatchOnTheDayNoDraws) {
  GameRng rng{5};
  daily_tick(world.game, rng, matchday + 1);
  EXPECT_EQ(rng.state, 5u);
  EXPECT_TRUE(world.game.inbox.empty());
}

// Staff of the user's club with abilities 50 and 62 (and a better coach of
// another club), training pitches 2, youth academy 3, medical centre 1, gym 1.
class Development : public ::testing::Test {
 protected:
  void SetUp() override {
    world = testing::gateway_world();
    world.game.staff = {{.id = 80, .club = testing::user_club, .ability = 50},
        {.id = 81, .club = testing::user_club, .ability = 62}, {.id = 82, .club = 13, .ability = 90}};
    const std::pair<FacilityKind, std::uint8_t> levels[] = {{FacilityKind::TrainingPitches, 2},
        {FacilityKind::YouthAcademy, 3}, {FacilityKind::MedicalCentre, 1}, {FacilityKind::GymStrength, 1}};
    // The club's id list is what ties a facility to the club, so both lists are filled in step
    // with ids 70 to 73.
    Club& club = *find_by_id(world.game.clubs, testing::user_club);
    std::uint64_t id = 70;
    for (const auto& [kind, level] : levels) {
      world.game.facilities.push_back({id, kind, level});
      club.facilities.push_back(id++);
    }
    world.game.day = 70;  // ten weeks: 900 possible minutes
  }

  // What one step of `id` should give: develop_player with `context`, then
  // recovery of 3 × medical level + 8 + stamina ÷ 12.
  Player expected_after(std::uint64_t id, GameRng& rng, DevelopmentContext context) {
    // Works on a copy, so expectations can be built before development_pass changes the world.
    // Recovery comes second because it reads stamina as develop_player left it.
    Player player = world.player(id);
    context.playing_time = std::min(player.season_minutes / 900.0, 1.0);
    develop_player(rng, player, context);
    player.condition = static_cast<std::uint8_t>(std::min(player.condition + 11 + player.attributes.stamina / 12, 100));
    return player;
  }

  testing::WorldBuilder world;
};

TEST_F(Development, ResolvesTheTrainingFocus) {
  struct Case {
    const char* name;
    Phase phase;
    bool delegated;
    TrainingFocus stored, trained;
    std::uint8_t facility_level;
  };
  // (2 + 3 + 1) / 15 × 85 + 15 = 49 with the academy; (2 + 1 + 1) gives 37.67 → 38 with the medical centre.
  const Case cases[] = {
      {"delegated in the gateway", Phase::YouthGateway, true, TrainingFocus::Attacking,
          TrainingFocus::YouthDevelopment, 49},
      {"delegated as seniors", Phase::Senior, true, TrainingFocus::Attacking, TrainingFocus::Balanced, 38},
      {"own focus", Phase::Senior, false, TrainingFocus::Fitness, TrainingFocus::Fitness, 38},
  };
  for (const Case& c : cases) {
    SetUp();
    world.game.phase = c.phase;
    world.game.player_team_senior = 1;
    world.game.training_delegated = c.delegated;
    world.game.training_focus = c.stored;
    // These two values reach the edges of the formula: 450 of 900 minutes give a playing time of
    // 0.5, and condition 95 + 11 already passes 100, so the cap applies.
    world.player(105).season_minutes = 450;
    world.player(106).condition = 95;

    GameRng expected_rng{31};
    std::vector<Player> expected;
    const DevelopmentContext context{0, 62, c.facility_level, c.trained};
    // Both generators start from 31 and are shared by the whole squad, so the expectation must
    // visit teams and players in the order development_pass does.
    const std::size_t squads = c.phase == Phase::YouthGateway ? 2 : 1;  // U16 then U14, or the senior team 1
    for (std::size_t t = 0; t < squads; ++t) {
      for (const std::uint64_t id : world.game.teams[t].players) {
        expected.push_back(expected_after(id, expected_rng, context));
      }
    }
    GameRng rng{31};
    development_pass(world.game, rng);
    EXPECT_EQ(rng.state, expected_rng.state) << c.name;
    for (const Player& p : expected) EXPECT_EQ(world.player(p.id), p) << c.name << " " << p.id;
    // Once the club plays as seniors the U14 squad gets neither training nor recovery, so player
    // 201 must equal his untouched self.
    if (c.phase == Phase::Senior) {
      EXPECT_EQ(world.player(201), testing::gateway_world().player(201)) << c.name;
    }
  }
}

TEST_F(Development, FallsBackWithoutStaffOrFacilities) {
  world.game.staff.clear();
  // The club still lists ids 70 to 73, which now lead nowhere and count as level 0: 0 / 15 × 85 +
  // 15 = 15, and recovery falls to 8 + stamina ÷ 12. Without staff the ability used is 45.
  world.game.facilities.clear();
  world.game.day = 0;  // one match's worth of minutes at least
  world.game.teams[1].players.clear();
  world.player(101).season_minutes = 45;

  GameRng expected_rng{8};
  std::vector<Player> expected;
  for (const std::uint64_t id : world.game.teams[0].players) {
    Player player = world.player(id);
    develop_player(expected_rng, player, {std::min(player.season_minutes / 90.0, 1.0), 45, 15,
        TrainingFocus::Balanced});
    player.condition = static_cast<std::uint8_t>(std::min(player.condition + 8 + player.attributes.stamina / 12, 100));
    expected.push_back(player);
  }
  world.game.training_delegated = false;
  GameRng rng{8};
  development_pass(world.game, rng);
  EXPECT_EQ(rng.state, expected_rng.state);
  for (const Player& p : expected) EXPECT_EQ(world.player(p.id), p) << p.id;
}

// A ban drops by one match, 2 to 1, and one at 0 stays there instead of wrapping. Player 201
// belongs to the opponents and keeps all three games.
TEST(AfterLiveMatch, ServesSuspensionsOfTheUsersPlayersOnly) {
  testing::WorldBuilder world = testing::senior_world(2);
  world.player(101).suspended_games = 2;
  world.player(102).suspended_games = 0;
  world.player(201).suspended_games = 3;
  GameRng rng{3};
  EXPECT_EQ(after_live_match(world.game, rng, 10), std::nullopt);
  EXPECT_EQ(world.player(101).suspended_games, 1);
  EXPECT_EQ(world.player(102).suspended_games, 0);
  EXPECT_EQ(world.player(201).suspended_games, 3);
}

// The verdict waits for the last open U16 fixture: with 61 unplayed there is none, although 19
// points already pass the mark of 18.
TEST(AfterLiveMatch, GivesTheGatewayVerdictOnceTheU16SideIsDone) {
  testing::WorldBuilder world = testing::gateway_world();
  world.fixture(60, testing::gateway, 7, 1, 3).result = MatchResult{};
  world.fixture(61, testing::gateway, 14, 3, 1);
  world.game.standings[0].rows[0].points = 19;
  GameRng rng{3};
  EXPECT_EQ(after_live_match(world.game, rng, 7), std::nullopt);
  EXPECT_FALSE(world.game.founder_draft_available);

  world.game.fixtures[1].result = MatchResult{};
  EXPECT_EQ(after_live_match(world.game, rng, 14),
            std::optional<std::string>("Gateway PASSED with 19/18 points. The Founder Draft is unlocked."));
  EXPECT_TRUE(world.game.founder_draft_available);
}

}  // namespace
}  // namespace veldmark
