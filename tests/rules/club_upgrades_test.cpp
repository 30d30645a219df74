/*
 * Checks the two things a user club can pay to improve, its stadium and its facilities. The price
 * functions are tested by table; the upgrades then run on a small game from club_game, and the
 * tests read back the balance, the ledger, the inbox and the upgraded record. A successful upgrade
 * charges the club, appends to the ledger and puts its news at the front of the inbox. A refused
 * one returns an error text and leaves the game equal to its copy.
 */
#include "rules/club_upgrades.h"

#include <gtest/gtest.h>

namespace veldmark {
namespace {

// A user club with a ground of `capacity` seats and one facility of each of
// the first two kinds.
GameState club_game(std::uint32_t capacity, std::uint8_t quality, std::int64_t balance) {
  GameState game;
  game.day = 21;
  game.player_club = 1;
  Club club;
  club.id = 1;
  club.stadium = 10;
  club.finance.balance = balance;
  club.facilities = {20, 21};
  game.clubs.push_back(club);
  game.stadiums.push_back(Stadium{10, "Ground", capacity, quality});
  // The pitches start at level 1 and the gym at level 4, one step below the top, so the tests
  // reach both an ordinary price and the maximum.
  game.facilities.push_back(Facility{20, FacilityKind::TrainingPitches, 1});
  game.facilities.push_back(Facility{21, FacilityKind::GymStrength, 4});
  return game;
}

TEST(StadiumExpansion, StepsByCapacity) {
  struct StepCase {
    std::uint32_t capacity;
    std::optional<StadiumExpansion> step;
  };
  // Each bound belongs to the tier above it: 999 still leads to 2500 seats, 1000 already to 8000.
  // From 40000 on the step adds 10000 seats, so 59999 becomes 69999, and at 60000 there is none.
  const StepCase cases[] = {
      {0, StadiumExpansion{2'500, 300'000, 12}},        {999, StadiumExpansion{2'500, 300'000, 12}},
      {1'000, StadiumExpansion{8'000, 1'200'000, 10}},  {14'999, StadiumExpansion{20'000, 4'000'000, 8}},
      {15'000, StadiumExpansion{45'000, 12'000'000, 6}}, {40'000, StadiumExpansion{50'000, 6'000'000, 3}},
      {59'999, StadiumExpansion{69'999, 6'000'000, 3}},  {60'000, std::nullopt},
  };
  for (const auto& c : cases) {
    auto step = next_stadium_expansion(c.capacity);
    ASSERT_EQ(step.has_value(), c.step.has_value()) << c.capacity;
    if (!step) continue;
    EXPECT_EQ(step->capacity, c.step->capacity);
    EXPECT_EQ(step->cost, c.step->cost);
    EXPECT_EQ(step->quality_gain, c.step->quality_gain);
  }
}

TEST(StadiumExpansion, PaysRecordsAndAnnouncesTheNewGround) {
  // The balance equals the price, which is enough: the club may spend down to 0.
  GameState game = club_game(999, 95, 300'000);
  ASSERT_TRUE(upgrade_stadium(game).has_value());
  EXPECT_EQ(game.stadiums[0].capacity, 2'500u);
  // 95 + 12 would be 107; quality is held at 100.
  EXPECT_EQ(game.stadiums[0].quality, 100);
  EXPECT_EQ(game.clubs[0].finance.balance, 0);
  EXPECT_EQ(game.clubs[0].finance.ledger.back(), (LedgerEntry{21, -300'000, "Stadium expansion"}));
  EXPECT_EQ(game.inbox.front(), (InboxItem{21, "Stadium expanded", "Your ground now holds 2500 — quality up to 100.",
                                           "facility"}));
}

TEST(StadiumExpansion, RefusalsChangeNothing) {
  struct RefusalCase {
    GameState game;
    const char* error;
  };
  GameState no_club = club_game(999, 10, 1'000'000);
  no_club.player_club = 99;
  GameState no_stadium = club_game(999, 10, 1'000'000);
  no_stadium.clubs[0].stadium.reset();
  GameState missing_stadium = club_game(999, 10, 1'000'000);
  missing_stadium.stadiums.clear();
  const RefusalCase cases[] = {
      {no_club, "No stadium to expand."},
      {no_stadium, "No stadium to expand."},
      {missing_stadium, "No stadium to expand."},
      {club_game(60'000, 10, 1'000'000'000), "Your stadium is already at the top tier."},
      {club_game(40'000, 10, 5'999'999), "Not enough funds — expansion costs 6000000."},
  };
  for (const auto& c : cases) {
    GameState game = c.game;
    auto result = upgrade_stadium(game);
    ASSERT_FALSE(result.has_value()) << c.error;
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(game, c.game);
  }
}

TEST(FacilityUpgrade, CostGrowsWithTheSquareOfTheNextLevel) {
  // 50000 times the square of the next level: going from 4 to 5 costs 25 × 50000 = 1250000. Level
  // 5 has no price.
  const std::int64_t costs[] = {50'000, 200'000, 450'000, 800'000, 1'250'000};
  for (std::uint8_t level = 0; level < 5; ++level) EXPECT_EQ(facility_upgrade_cost(level), costs[level]);
  EXPECT_EQ(facility_upgrade_cost(5), std::nullopt);
}

TEST(FacilityUpgrade, RaisesTheLevelUntilTheTop) {
  GameState game = club_game(999, 10, 1'250'000);
  ASSERT_TRUE(upgrade_facility(game, "gym_strength").has_value());
  EXPECT_EQ(game.facilities[1].level, 5);
  EXPECT_EQ(game.clubs[0].finance.balance, 0);
  EXPECT_EQ(game.clubs[0].finance.ledger.back(), (LedgerEntry{21, -1'250'000, "Gym & Strength Centre upgrade"}));
  EXPECT_EQ(game.inbox.front(), (InboxItem{21, "Gym & Strength Centre upgraded",
                                           "Your Gym & Strength Centre is now level 5.", "facility"}));
  // Money for another step, so the refusal can only come from the level.
  game.clubs[0].finance.balance = 10'000'000;
  auto again = upgrade_facility(game, "gym_strength");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "That facility is already at maximum level.");
}

TEST(FacilityUpgrade, RefusalsInTheirOrder) {
  struct RefusalCase {
    const char* key;
    std::int64_t balance;
    const char* error;
  };
  // The key is checked first and is case-sensitive, then the funds, and only then whether the
  // facility exists. An unbuilt academy is priced from level 0, at 50000, so a poor club hears
  // about the money and a rich one that it is not built.
  const RefusalCase cases[] = {
      {"Gym_Strength", 10'000'000, "Unknown facility"},
      {"", 10'000'000, "Unknown facility"},
      {"youth_academy", 10'000, "Not enough funds — an upgrade costs 50000."},
      {"youth_academy", 10'000'000, "That facility isn't built yet."},
      {"training_pitches", 199'999, "Not enough funds — an upgrade costs 200000."},
  };
  for (const auto& c : cases) {
    const GameState before = club_game(999, 10, c.balance);
    GameState game = before;
    auto result = upgrade_facility(game, c.key);
    ASSERT_FALSE(result.has_value()) << c.key;
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(game, before);
  }
  // Without a club the pitches are priced from level 0, at 50000, though facility 20 is at level
  // 1.
  GameState no_club = club_game(999, 10, 10'000'000);
  no_club.player_club = 99;
  EXPECT_EQ(upgrade_facility(no_club, "training_pitches").error(), "Not enough funds — an upgrade costs 50000.");
}

}  // namespace
}  // namespace veldmark
