/*
 * Checks generated players for their value ranges, their use of the generator and the failure when
 * ids run out, and checks attributes against a replay. Many tests run over a range of seeds, keep
 * a copy of the starting generator and count the steps taken, so that an added, dropped or
 * reordered draw is noticed even when the resulting player looks plausible. Since a finished
 * player does not show every draw, the expected count is worked out from the player's own fields.
 * One test goes the other way and builds a generator state that forces a rare outcome.
 */
#include "worldgen/player_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "sim/normal.h"
#include "sim/rng_support.h"
#include "worldgen/level_value.h"
#include "worldgen/names.h"

namespace veldmark {
namespace {

using testing::golden_gamma;
using testing::steps_between;

constexpr std::array all_positions{Position::Goalkeeper, Position::WideDefender, Position::CentralDefender,
    Position::DefensiveMidfielder, Position::CentralMidfielder, Position::AttackingMidfielder,
    Position::WideAttacker, Position::CentralForward};

// Profiles from weak to strong, so that talent levels of every kind appear.
CountryProfile profile_of(Level level) {
  CountryProfile profile;
  profile.average_talent_quality = level;
  profile.elite_talent_frequency = level;
  profile.coaching_quality = level;
  profile.technical_bias = level;
  profile.tactical_bias = level;
  profile.physical_bias = level;
  return profile;
}

// Seven levels against eight positions share no common factor, so indexing both by the same seed
// meets every pairing within 56 seeds.
constexpr std::array all_levels{Level::VeryLow, Level::Low, Level::MediumLow, Level::Medium, Level::MediumHigh,
    Level::High, Level::VeryHigh};

// The range of 15 to 16 leaves a real choice of age, which costs one draw. Tests that need a fixed
// age overwrite both bounds.
PlayerSpec spec(Position position, const CountryProfile& profile, bool youth) {
  return {.country = 9, .profile = profile, .min_age = 15, .max_age = 16, .position = position, .quality = 50,
      .youth = youth};
}

GameState fresh_game() {
  GameState game;
  // A known next id makes the first player's id 100 and leaves 101 behind.
  game.ids.next = 100;
  return game;
}

TEST(LevelValue, StandsForEachLevel) {
  // Other expectations here build on these numbers: the talent mean uses the value divided by 100,
  // and the attribute biases use its distance from Medium's 55.
  const std::array<double, 7> expected{20, 33, 45, 55, 67, 80, 92};
  for (std::size_t i = 0; i < all_levels.size(); ++i) EXPECT_EQ(level_value(all_levels[i]), expected[i]);
}

// The draws a player takes beyond the common 260: the elite gate (one real,
// plus an integer on failure or a second real at level 10), a distinct
// talent's four extra normals, and the secondary-position roll.
TEST(GeneratePlayer, StepCountFollowsTheDrawsTaken) {
  std::size_t common = 0;
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    const Level level = all_levels[seed % all_levels.size()];
    const Position position = all_positions[seed % all_positions.size()];
    GameState game = fresh_game();
    GameRng rng{seed * 0x9e3779b97f4a7c15ULL + 12345};
    const GameRng start = rng;
    const Player player = generate_player(game, rng, spec(position, profile_of(level), seed % 2 == 0)).value();
    const std::uint64_t steps = steps_between(start, rng);

    std::uint64_t secondary = 0;
    // Reaching 65 in role flexibility costs one roll, and a second draw is taken only when a
    // secondary position is gained.
    if (player.role_flexibility >= 65) secondary = player.secondary_positions.empty() ? 1 : 2;
    const std::uint64_t distinct = player.distinct_talent ? 48 : 0;
    // What remains belongs to the elite gate. A player at talent level 5 with flexibility 40 who
    // took 262 steps leaves 2, a failed gate. The subtraction is unsigned, so too few steps wrap
    // to a huge number and fail the checks below.
    const std::uint64_t gate = steps - 260 - secondary - distinct;
    if (player.talent_level <= 3) {
      EXPECT_EQ(gate, 0u) << seed;
    } else if (player.talent_level <= 6) {
      EXPECT_TRUE(gate == 0 || gate == 2) << seed;  // below the gate, or failed it
    } else if (player.talent_level <= 9) {
      EXPECT_TRUE(gate == 1 || gate == 2) << seed;  // passed, or a 10 held back to 9
    } else {
      EXPECT_EQ(gate, 2u) << seed;
    }
    if (steps == 260) ++common;
    if (position == Position::Goalkeeper) {
      EXPECT_TRUE(player.secondary_positions.empty());
    }
  }
  // Over a third of the players must take exactly 260 steps, which shows that the base count is an
  // ordinary case and not just a number that the other terms make up for.
  EXPECT_GT(common, 1000u);
}

// With a single age no step is taken for it: the same draws then follow one
// step earlier.
TEST(GeneratePlayer, SingleAgeTakesNoStep) {
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    const GameRng start{seed * 1'000'003};
    GameState ranged_game = fresh_game();
    GameRng ranged_rng = start;
    const Player ranged = generate_player(ranged_game, ranged_rng, spec(Position::CentralMidfielder,
                                                                        profile_of(Level::High), false)).value();

    PlayerSpec single = spec(Position::CentralMidfielder, profile_of(Level::High), false);
    // Equal bounds leave nothing to draw. An age far from 15 or 16 also shows that the fields
    // compared below do not depend on age.
    single.min_age = single.max_age = 33;
    GameState single_game = fresh_game();
    // Starts one step ahead, so its first draw is the one that follows the age draw in the ranged
    // run. Both generators can then end in the same state only if the ranged run took exactly one
    // step more.
    GameRng single_rng = testing::advanced(start, 1);
    Player fixed = generate_player(single_game, single_rng, single).value();
    EXPECT_EQ(fixed.age, 33);
    EXPECT_EQ(single_rng.state, ranged_rng.state);
    // Everything else but the maturity-driven ability and attributes is equal.
    EXPECT_EQ(fixed.potential_ability, ranged.potential_ability);
    EXPECT_EQ(fixed.talent_level, ranged.talent_level);
    EXPECT_EQ(fixed.peak_age_low, ranged.peak_age_low);
    EXPECT_EQ(fixed.first_name, ranged.first_name);
    EXPECT_EQ(fixed.morale, ranged.morale);
    EXPECT_EQ(fixed.condition, ranged.condition);
  }
}

TEST(GeneratePlayer, EveryValueStaysInItsRange) {
  const NamingStyle& generic = naming_style("generic");
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    const Position position = all_positions[seed % all_positions.size()];
    // Every third seed makes a senior aged 18 to 34, the others youths aged 13 to 16, so both
    // sides of the ability rule below are met.
    const bool youth = seed % 3 != 0;
    GameState game = fresh_game();
    GameRng rng{seed + 77};
    PlayerSpec asked = spec(position, profile_of(all_levels[seed % all_levels.size()]), youth);
    asked.min_age = youth ? 13 : 18;
    asked.max_age = youth ? 16 : 34;
    asked.quality = static_cast<std::uint8_t>(seed % 90);
    const Player p = generate_player(game, rng, asked).value();

    EXPECT_EQ(p.id, 100u);
    EXPECT_EQ(game.ids.next, 101u);
    EXPECT_EQ(p.country, 9u);
    EXPECT_EQ(p.position, position);
    EXPECT_GE(p.age, asked.min_age);
    EXPECT_LE(p.age, asked.max_age);
    EXPECT_LE(p.talent_level, 10);
    EXPECT_GE(p.potential_ability, 1);
    EXPECT_LE(p.potential_ability, 100);
    EXPECT_GE(p.current_ability, 1);
    EXPECT_LE(p.current_ability, p.potential_ability);
    // A youth keeps at least 8 points to grow: potential 40 allows a current ability of at most
    // 32. Below a potential of 9 that limit would drop under the minimum of 1, so only the general
    // bounds apply.
    if (youth && p.potential_ability >= 9) {
      EXPECT_LE(p.current_ability, p.potential_ability - 8);
    }
    // Goalkeepers peak three years later: their peak starts at 28 to 31 and ends at 31 to 36,
    // against 25 to 28 and 28 to 33 for the others.
    const int low = position == Position::Goalkeeper ? 28 : 25;
    EXPECT_GE(p.peak_age_low, low);
    EXPECT_LE(p.peak_age_low, low + 3);
    EXPECT_GE(p.peak_age_high, p.peak_age_low + 3);
    EXPECT_LE(p.peak_age_high, p.peak_age_low + 5);
    EXPECT_GE(p.morale, 60);
    EXPECT_LE(p.morale, 80);
    EXPECT_GE(p.condition, 90);
    EXPECT_LE(p.condition, 100);
    for (const std::uint8_t trait : {p.growth_speed, p.development_drive, p.training_sensitivity,
                                     p.development_volatility, p.role_flexibility, p.tactical_adaptability}) {
      EXPECT_GE(trait, 5);
      EXPECT_LE(trait, 100);
    }
    EXPECT_LE(p.secondary_positions.size(), 1u);
    if (!p.secondary_positions.empty()) {
      EXPECT_GE(p.role_flexibility, 65);
    }
    // The game is given no naming culture for country 9, so the names must come from the generic
    // lists.
    EXPECT_NE(std::ranges::find(generic.first_names, p.first_name), generic.first_names.end());
    EXPECT_NE(std::ranges::find(generic.surnames, p.last_name), generic.surnames.end());
    EXPECT_FALSE(p.club || p.team || p.contract);
    EXPECT_EQ(p.season_minutes, 0u);
    EXPECT_EQ(p.injured_until_day, 0u);
    EXPECT_EQ(p.suspended_games, 0);
  }
}

// A generator whose draw after `before` steps gives `output`.
GameRng giving_after(std::uint64_t before, std::uint64_t output) {
  const GameRng at = testing::rng_giving(output);
  // Each step adds golden_gamma to the state, so taking it away `before` times moves the generator
  // back that many steps. Unsigned wrap-around keeps this exact even when the product exceeds the
  // state.
  return GameRng{at.state - before * golden_gamma};
}

// The distinct-talent roll is the step after the talent normal (with a single
// age and a talent level below the gate); forcing it below 0.0001 makes one.
TEST(GeneratePlayer, DistinctTalentHasRaisedTraits) {
  std::size_t found = 0;
  for (std::uint64_t k = 0; k < 200 && found < 20; ++k) {
    // A normal takes 12 steps, so the forced output is the thirteenth. The largest, 199 times
    // 9'000'000'000'000, is about 0.000097 of the 64-bit range and still under the limit.
    GameRng rng = giving_after(12, k * 9'000'000'000'000ULL);  // reals below 0.0001
    GameRng probe = rng;
    // Repeats the talent roll on a copy to learn its result beforehand. The mean is 0.55 * 4 + 2.5
    // = 4.7, so a normal of 1.2 gives 6.62, which rounds to 7 and is skipped.
    const double talent = std::round(standard_normal(probe) * 1.6 + ((level_value(Level::Medium) / 100) * 4 + 2.5));
    // A higher talent would meet the elite gate first, and the gate would use up the forced draw.
    if (talent > 6) continue;
    ++found;
    PlayerSpec asked = spec(Position::WideAttacker, profile_of(Level::Medium), true);
    // With a range of ages, the age draw would come first and the forced output would land inside
    // the talent normal.
    asked.min_age = asked.max_age = 16;
    GameState game = fresh_game();
    const GameRng start = rng;
    const Player p = generate_player(game, rng, asked).value();
    ASSERT_TRUE(p.distinct_talent) << k;
    EXPECT_GE(p.talent_level, 8);
    EXPECT_GE(p.potential_ability, 82);
    EXPECT_GE(p.growth_speed, 70);
    EXPECT_GE(p.development_drive, 70);
    EXPECT_GE(p.training_sensitivity, 60);
    EXPECT_GE(p.development_volatility, 5);
    EXPECT_LE(p.development_volatility, 80);
    std::uint64_t secondary = 0;
    if (p.role_flexibility >= 65) secondary = p.secondary_positions.empty() ? 1 : 2;
    // No age step, four extra normals, three fewer trait normals.
    EXPECT_EQ(steps_between(start, rng), 260 - 1 + 48 - 36 + secondary);
  }
  // Guards against a loop that skips every candidate and so passes without checking a player.
  EXPECT_GT(found, 5u);
}

TEST(GeneratePlayer, FailsWithoutTouchingTheGeneratorWhenIdsRunOut) {
  GameState game;
  game.ids.next = std::numeric_limits<std::uint64_t>::max();
  GameRng rng{5};
  const auto player = generate_player(game, rng, spec(Position::Goalkeeper, profile_of(Level::High), true));
  ASSERT_FALSE(player.has_value());
  EXPECT_EQ(player.error(), "No record ids are left in this game.");
  // The id has to be secured before the first draw, so a failed call leaves later results from
  // this generator unchanged.
  EXPECT_EQ(rng.state, 5u);
}

// The attributes are drawn in a fixed order around means that depend on the
// position's multipliers and the country's biases.
TEST(GenerateAttributes, DrawsEachAttributeAroundItsMean) {
  CountryProfile profile;
  // Three different levels, so that a bias applied to the wrong attribute changes its mean.
  profile.technical_bias = Level::VeryHigh;
  profile.tactical_bias = Level::Low;
  profile.physical_bias = Level::High;
  // Scaled so that Medium would give 0. Here the biases come to about 0.82, -0.49 and 0.56, so the
  // low tactical level pulls its attributes down.
  const double tech = (92.0 - 55) / 45;
  const double tact = (33.0 - 55) / 45;
  const double phys = (80.0 - 55) / 45;
  const double a = 60;
  struct Expected {
    Position position;
    // goalkeeping, passing, dribbling, shooting, defending, pace, strength,
    // stamina, vision, decision_making, work_rate, composure
    std::array<double, 12> mean;
    std::array<double, 12> deviation;
    double outfield_keeping_cap;
  };
  const std::array<double, 12> sevens{6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  // Outfield players differ from goalkeepers in the first entry alone: their goalkeeping spreads
  // by 4 instead of 6, and it is capped at 30 in the cases below.
  const std::array<double, 12> outfield_devs{4, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  // For the forward, mean shooting is 4 * 0.82 + 1.3 * 60, about 81.3. Vision mixes two biases, 60
  // + 8 * (0.3 * -0.49 + 0.7 * 0.82), about 63.4.
  const std::vector<Expected> cases{
      {Position::Goalkeeper,
          {1.05 * a, 4 * tech + 0.55 * a, 0.35 * a, 0.2 * a, 0.45 * a, 0.5 * a + 4 * phys, 0.7 * a + 8 * phys,
              4 * phys + 0.55 * a, 0.55 * a, 0.8 * a + 8 * tact, 0.65 * a, 0.85 * a},
          sevens, 100},
      {Position::CentralForward,
          {0.12 * a, 0.95 * a + 8 * tech, 1.1 * a + 8 * tech, 4 * tech + 1.3 * a, 4 * tact + 0.6 * a,
              1.1 * a + 8 * phys, 1.15 * a + 8 * phys, 1.0 * a + 8 * phys, 1.0 * a + 8 * (0.3 * tact + 0.7 * tech),
              1.05 * a + 8 * tact, 1.0 * a, 1.2 * a},
          outfield_devs, 30},
      {Position::WideDefender,
          {0.12 * a, 1.0 * a + 8 * tech, 1.0 * a + 8 * tech, 4 * tech + 0.7 * a, 4 * tact + 1.1 * a,
              1.2 * a + 8 * phys, 0.95 * a + 8 * phys, 1.15 * a + 8 * phys,
              0.95 * a + 8 * (0.3 * tact + 0.7 * tech), 1.0 * a + 8 * tact, 1.1 * a, 0.95 * a},
          outfield_devs, 30},
      {Position::AttackingMidfielder,
          {0.12 * a, 1.15 * a + 8 * tech, 1.2 * a + 8 * tech, 4 * tech + 1.1 * a, 4 * tact + 0.75 * a,
              1.0 * a + 8 * phys, 0.85 * a + 8 * phys, 1.0 * a + 8 * phys,
              1.25 * a + 8 * (0.3 * tact + 0.7 * tech), 1.1 * a + 8 * tact, 0.95 * a, 1.15 * a},
          outfield_devs, 30},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      GameRng rng{seed * 31 + 1};
      GameRng replay = rng;
      const Attributes got = generate_attributes(rng, c.position, 60, profile);
      // Twelve attributes at 12 steps each. This must be checked before the loop below moves
      // `replay` from the start.
      EXPECT_EQ(steps_between(replay, rng), 144u);
      // Listed in the order of drawing, which the replay follows. Two swapped entries would be
      // compared with each other's draws.
      const std::array<std::uint8_t, 12> values{got.goalkeeping, got.passing, got.dribbling, got.shooting,
          got.defending, got.pace, got.strength, got.stamina, got.vision, got.decision_making, got.work_rate,
          got.composure};
      for (std::size_t i = 0; i < 12; ++i) {
        const double upper = i == 0 ? c.outfield_keeping_cap : 100;
        // Clamping comes before rounding: an outfield goalkeeping draw of 33.7 becomes 30. The
        // call also moves `replay` on to the next attribute's draws.
        const double v = clamped_normal(replay, c.mean[i], c.deviation[i], 1, upper);
        EXPECT_EQ(values[i], std::round(v)) << static_cast<int>(c.position) << " attribute " << i;
      }
    }
  }
}

}  // namespace
}  // namespace veldmark
