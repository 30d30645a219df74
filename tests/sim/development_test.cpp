/*
 * Checks develop_player, which moves a player on by one development step, changing him in place
 * and drawing from the generator it is given. The tests start from a rising or a declining player
 * whose step is known, change a few fields and run the step over a range of seeds. Some compare
 * two players on equal generators, so that a difference in the result or in the final state shows
 * that a field mattered. Others count draws or hold ability, attributes, condition and morale to
 * their bounds. The number and order of draws are part of what is checked, so an extra draw breaks
 * tests even when the player comes out right.
 */
#include "sim/development.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "sim/rng_support.h"

namespace veldmark {
namespace {

// One value for each of the twelve attributes that attribute_total adds up.
Attributes all_attributes(std::uint8_t value) {
  return {value, value, value, value, value, value, value, value, value, value, value, value};
}

// A player far below his potential and well before his peak, with strong
// traits and no volatility: in a good environment he grows by more than
// 3.75, so the step always gives exactly three attribute points.
Player rising_player() {
  // Attributes, morale and condition start at 50, in the middle of the scale, so that a test sees
  // the whole change and not one cut off at 0, 1 or 100.
  Player p;
  p.id = 7;
  p.age = 17;
  p.position = Position::CentralMidfielder;
  p.attributes = all_attributes(50);
  p.current_ability = 40;
  p.potential_ability = 90;
  p.talent_level = 5;
  p.growth_speed = 100;
  p.development_drive = 100;
  p.training_sensitivity = 100;
  p.peak_age_low = 27;
  p.peak_age_high = 30;
  p.development_volatility = 0;
  p.morale = 50;
  p.condition = 50;
  return p;
}

// Fifteen years or more past his peak and below his potential: in the
// strongest environment the bytes allow he declines by more than 4, so the
// step always costs exactly two attribute points.
Player declining_player() {
  // Drive stays at 100 from the rising player, so no setback roll mixes into the decline. At 40 he
  // is exactly 15 years past the upper peak age of 25, where the age factor reaches its floor.
  Player p = rising_player();
  p.age = 40;
  p.peak_age_low = 22;
  p.peak_age_high = 25;
  return p;
}

// With 1.0 in front and two equal bytes, the E values here fit 0.35 + 0.65 × byte / 100: 50 gives
// 0.675, 100 gives 1.0 and 255 gives 2.0075. E is thus not held to 1, and the decline tests need
// the largest value to show that even it can't stop the loss.
constexpr DevelopmentContext good_environment{1.0, 100, 100, TrainingFocus::Fitness};  // E = 1.0
constexpr DevelopmentContext middle_environment{1.0, 50, 50, TrainingFocus::Fitness};  // E = 0.675
constexpr DevelopmentContext poor_environment{0.0, 0, 0, TrainingFocus::Fitness};      // E = 0.14
constexpr DevelopmentContext strongest_environment{1.0, 255, 255, TrainingFocus::Fitness};  // E = 2.0075
constexpr DevelopmentContext youth_focus{1.0, 100, 100, TrainingFocus::YouthDevelopment};

// The bytes are added as int, so a total such as 12 × 100 = 1200 doesn't wrap.
int attribute_total(const Attributes& a) {
  return a.passing + a.dribbling + a.shooting + a.defending + a.pace + a.strength + a.stamina + a.vision +
         a.decision_making + a.work_rate + a.composure + a.goalkeeping;
}

TEST(DevelopPlayer, TakesExactlyTheDrawsOfEachBranch) {
  struct Case {
    std::string name;
    Player player;
    DevelopmentContext context;
    // noise 12 + point count 1 + per-point draws + condition 1 + morale 0 or 1
    std::uint64_t draws;
    // Net change of the attribute total, so it counts points and not which attributes they went
    // to.
    int attribute_change;
  };
  Player goalkeeper = rising_player();
  goalkeeper.position = Position::Goalkeeper;
  Player gifted = rising_player();
  gifted.talent_level = 7;
  Player talent = rising_player();
  // Drive 0 would bring a setback roll for another player, so a count of 18 shows that the talent
  // flag alone prevents it.
  talent.distinct_talent = true;
  talent.development_drive = 0;

  // Takes the context by value, so the shared constants stay as they are.
  auto with_focus = [](DevelopmentContext c, TrainingFocus f) {
    c.focus = f;
    return c;
  };
  const Case cases[] = {
      {"fitness, good environment", rising_player(), good_environment, 12 + 1 + 3 + 1 + 1, +3},
      {"no morale draw between 0.3 and 0.7", rising_player(), middle_environment, 12 + 1 + 3 + 1, +3},
      {"technical", rising_player(), with_focus(good_environment, TrainingFocus::Technical), 18, +3},
      {"tactical", rising_player(), with_focus(good_environment, TrainingFocus::Tactical), 18, +3},
      {"attacking", rising_player(), with_focus(good_environment, TrainingFocus::Attacking), 18, +3},
      {"defensive", rising_player(), with_focus(good_environment, TrainingFocus::Defensive), 18, +3},
      {"youth development", rising_player(), with_focus(good_environment, TrainingFocus::YouthDevelopment), 18,
          +3},
      {"balanced, talent 6", rising_player(), with_focus(good_environment, TrainingFocus::Balanced), 18, +3},
      {"balanced, talent 7: a real and an integer per point", gifted,
          with_focus(good_environment, TrainingFocus::Balanced), 12 + 1 + 6 + 1 + 1, +3},
      {"goalkeeper whatever the focus", goalkeeper, with_focus(good_environment, TrainingFocus::Balanced), 18, +3},
      {"distinct talent never rolls for a setback", talent, good_environment, 18, +3},
      {"decline costs two points", declining_player(), strongest_environment, 12 + 1 + 2 + 1 + 1, -2},
  };
  for (const Case& c : cases) {
    // Neither the draw count nor the net points may depend on the seed, as the growth or decline
    // chosen here is too large for the noise to change the number of points.
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
      GameRng rng{seed};
      const GameRng before = rng;
      Player player = c.player;
      develop_player(rng, player, c.context);
      EXPECT_EQ(testing::steps_between(before, rng), c.draws) << c.name << " seed " << seed;
      EXPECT_EQ(attribute_total(player.attributes) - attribute_total(c.player.attributes), c.attribute_change)
          << c.name << " seed " << seed;
    }
  }
}

// development_drive only decides whether the setback is rolled for.
void expect_same_step(const Player& a, const Player& b, const DevelopmentContext& context, std::uint64_t skip_b) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    GameRng rng_a{seed};
    GameRng rng_b{seed};
    for (std::uint64_t k = 0; k < skip_b; ++k) {
      rng_a.next();
      rng_b.next();
    }
    Player pa = a;
    Player pb = b;
    develop_player(rng_a, pa, context);
    develop_player(rng_b, pb, context);
    // Drive is an input that differs on purpose. Levelling it lets the comparison cover all the
    // other fields at once.
    pb.development_drive = pa.development_drive;
    EXPECT_EQ(pa, pb) << "seed " << seed;
    // Equal players alone could hide an extra draw whose value changed nothing; equal states show
    // that both steps used the generator alike.
    EXPECT_EQ(rng_a.state, rng_b.state) << "seed " << seed;
  }
}

// The draw counts above show that drive 100 makes no setback roll. Matching that player in result
// and state shows the same for 35, the lowest drive that escapes it.
TEST(DevelopPlayer, DriveOf35OrMoreNeverRollsForTheSetback) {
  Player driven = rising_player();
  driven.development_drive = 35;
  expect_same_step(driven, rising_player(), poor_environment, 0);
}

// Both players have the flag and differ only in drive, 0 against 100, the widest gap on its scale.
TEST(DevelopPlayer, DistinctTalentIgnoresDrive) {
  Player lazy = rising_player();
  lazy.distinct_talent = true;
  lazy.development_drive = 0;
  Player keen = lazy;
  keen.development_drive = 100;
  expect_same_step(lazy, keen, poor_environment, 0);
}

TEST(DevelopPlayer, LowDriveRollsOnceWithoutSetbackAndTwiceWithOne) {
  Player lazy = rising_player();
  lazy.development_drive = 0;  // setback chance 0.3
  int setbacks = 0;
  int plain = 0;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    // A second generator with the same seed reads the first two values ahead without disturbing
    // the one under test. It works because the setback roll and then its size are drawn before
    // anything else in the step.
    GameRng peek{seed};
    const double roll = peek.real();
    const double setback_size = peek.real();
    GameRng rng{seed};
    Player player = lazy;
    develop_player(rng, player, good_environment);
    if (roll >= 0.3) {
      // Only the roll itself is extra: the rest is the step of a driven
      // player on a generator one step further on.
      ++plain;
      // Skipping one value puts the driven player's generator where the lazy player's stands after
      // his failed roll, so the rest of both steps must agree.
      GameRng shifted{seed};
      shifted.next();
      Player driven = rising_player();
      develop_player(shifted, driven, good_environment);
      driven.development_drive = 0;
      EXPECT_EQ(player, driven) << "seed " << seed;
      EXPECT_EQ(rng.state, shifted.state) << "seed " << seed;
    } else if (setback_size > 0.95) {
      // g = min(g, 0) − 0.4 × r2 plus at most 0.36 of noise: below zero, so
      // one point is lost and the ability cannot rise.
      ++setbacks;
      GameRng before{seed};
      // Two setback draws, 12 of noise, one for the point count, one for the single lost point,
      // then condition and morale: 18.
      EXPECT_EQ(testing::steps_between(before, rng), 2 + 12 + 1 + 1 + 1 + 1u) << "seed " << seed;
      EXPECT_LE(player.current_ability, lazy.current_ability) << "seed " << seed;
      EXPECT_EQ(attribute_total(player.attributes), attribute_total(lazy.attributes) - 1) << "seed " << seed;
    }
  }
  // Both branches depend on what the seeds happen to give, so these make sure that neither was
  // skipped throughout.
  EXPECT_GT(plain, 0);
  EXPECT_GT(setbacks, 0);
}

TEST(DevelopPlayer, AbilityStaysWithinOneAndPotential) {
  struct Case {
    const char* name;
    std::uint8_t current;
    std::uint8_t potential;
    std::uint8_t age;
  };
  // Ability above potential comes down to it within a single step, from 90 to at most 60. The
  // lower bound wins where the two clash: with potential 0 the result is exactly 1, even when
  // ability starts at 0.
  const Case cases[] = {
      {"at potential in his peak years", 70, 70, 28},
      {"above potential", 90, 60, 28},
      {"above potential while young", 90, 60, 17},
      {"potential 0", 10, 0, 17},
      {"potential 0 and ability 0", 0, 0, 28},
      {"potential 1", 1, 1, 40},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
      Player player = rising_player();
      player.current_ability = c.current;
      player.potential_ability = c.potential;
      player.age = c.age;
      // Full volatility gives the noise its best chance to push the ability past a bound.
      player.development_volatility = 100;
      GameRng rng{seed};
      develop_player(rng, player, good_environment);
      EXPECT_GE(player.current_ability, 1) << c.name << " seed " << seed;
      // The type is named because the byte and the literal 1 would otherwise give std::max two
      // different types.
      EXPECT_LE(player.current_ability, std::max<std::uint8_t>(c.potential, 1)) << c.name << " seed " << seed;
    }
  }
}

// The age factor is capped at 1.6 ten years before the peak and at −1 fifteen
// years after it: further years change nothing.
TEST(DevelopPlayer, AgeFactorIsCapped) {
  struct Case {
    const char* name;
    std::uint8_t peak_low, peak_high, age_at_cap, age_beyond;
  };
  // Age 20 is 10 years before the lower peak age of 30, and 12 is 18 years before it. Age 37 is 15
  // years past the upper peak age of 22, and 60 is 38 years past it. Each pair must develop alike.
  const Case cases[] = {
      {"young", 30, 32, 20, 12},
      {"old", 20, 22, 37, 60},
  };
  for (const Case& c : cases) {
    Player at_cap = rising_player();
    at_cap.peak_age_low = c.peak_low;
    at_cap.peak_age_high = c.peak_high;
    at_cap.training_sensitivity = 20;
    at_cap.growth_speed = 20;
    at_cap.age = c.age_at_cap;
    Player beyond = at_cap;
    beyond.age = c.age_beyond;
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
      GameRng rng_a{seed};
      GameRng rng_b{seed};
      Player a = at_cap;
      Player b = beyond;
      develop_player(rng_a, a, middle_environment);
      develop_player(rng_b, b, middle_environment);
      // Age is the one input that differs, so it is levelled before the whole players are
      // compared.
      b.age = a.age;
      EXPECT_EQ(a, b) << c.name << " seed " << seed;
      EXPECT_EQ(rng_a.state, rng_b.state) << c.name << " seed " << seed;
    }
  }
}

// With weak traits his own growth is small, but a distinct talent grows by at
// least 2 × (0.2 + 0.3 × 10/10) × 1.6 × 1.5 = 2.4 before noise.
TEST(DevelopPlayer, DistinctTalentHasAGrowthFloor) {
  Player player = rising_player();
  player.training_sensitivity = 0;
  player.growth_speed = 0;
  // Twelve years before the peak, so the age factor stands at its cap of 1.6, the value used in
  // the floor above.
  player.age = 15;
  player.peak_age_low = 27;
  player.current_ability = 30;
  player.potential_ability = 90;
  player.talent_level = 10;
  for (const bool distinct : {false, true}) {
    player.distinct_talent = distinct;
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
      Player p = player;
      GameRng rng{seed};
      develop_player(rng, p, poor_environment);
      if (distinct) {
        // Noise may take up to 0.4 off the floor of 2.4 and a gain of 2 still remains. Without the
        // flag the same traits in the same environment give at most 1, so the gain comes from the
        // floor.
        EXPECT_GE(p.current_ability, player.current_ability + 2) << "seed " << seed;
        EXPECT_GT(attribute_total(p.attributes), attribute_total(player.attributes)) << "seed " << seed;
      } else {
        EXPECT_LE(p.current_ability, player.current_ability + 1) << "seed " << seed;
      }
    }
  }
}

// Points are still handed out at the ends of the scale, three gained or two lost, but a full
// attribute stays at 100 and an empty one at 1 instead of moving past it.
TEST(DevelopPlayer, AttributesStayWithinOneAndHundred) {
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Player top = rising_player();
    top.attributes = all_attributes(100);
    GameRng rng{seed};
    develop_player(rng, top, youth_focus);
    EXPECT_EQ(top.attributes, all_attributes(100)) << "seed " << seed;

    Player bottom = declining_player();
    bottom.attributes = all_attributes(1);
    GameRng rng2{seed};
    develop_player(rng2, bottom, strongest_environment);
    EXPECT_EQ(bottom.attributes, all_attributes(1)) << "seed " << seed;
  }
}

TEST(DevelopPlayer, GoalkeeperTrainsOnlyKeeperAttributesWhateverTheFocus) {
  Player keeper = rising_player();
  keeper.position = Position::Goalkeeper;
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    Player p = keeper;
    GameRng rng{seed};
    develop_player(rng, p, {1.0, 100, 100, TrainingFocus::Attacking});
    Attributes untouched = p.attributes;
    // Putting the three keeper attributes back to 50 leaves any change elsewhere visible in the
    // comparison below, though the focus asks for attacking.
    untouched.goalkeeping = untouched.composure = untouched.decision_making = 50;
    EXPECT_EQ(untouched, keeper.attributes) << "seed " << seed;
    // The three start at 3 × 50 = 150 and take all three points between them, so none is lost to
    // the focus.
    EXPECT_EQ(p.attributes.goalkeeping + p.attributes.composure + p.attributes.decision_making, 150 + 3);
  }
}

TEST(DevelopPlayer, RecoveryLosesMostPointsAndRestoresCondition) {
  const DevelopmentContext recovery{1.0, 100, 100, TrainingFocus::Recovery};
  int gained = 0;
  constexpr int runs = 400;
  for (std::uint64_t seed = 0; seed < runs; ++seed) {
    Player p = rising_player();
    GameRng rng{seed};
    develop_player(rng, p, recovery);
    Attributes others = p.attributes;
    // Recovery puts the points it keeps into these two alone; once they are back at 50, the rest
    // must be as at the start.
    others.work_rate = others.composure = 50;
    EXPECT_EQ(others, all_attributes(50)) << "seed " << seed;
    gained += attribute_total(p.attributes) - attribute_total(all_attributes(50));
    EXPECT_GE(p.condition, 54) << "seed " << seed;
    EXPECT_LE(p.condition, 60) << "seed " << seed;
    // +1 for playing time, +1 for recovery, +1 more on the environment roll.
    EXPECT_GE(p.morale, 52) << "seed " << seed;
    EXPECT_LE(p.morale, 53) << "seed " << seed;
  }
  // Three points a step, one in four kept.
  EXPECT_GT(gained, runs * 3 / 4 - 60);
  EXPECT_LT(gained, runs * 3 / 4 + 60);
}

// Condition and morale are summed wide and signed, so nothing wraps a byte.
TEST(DevelopPlayer, ConditionAndMoraleAreHeldToZeroAndHundred) {
  struct Case {
    const char* name;
    std::uint8_t condition, morale;
    DevelopmentContext context;
    int condition_low, condition_high, morale_low, morale_high;
  };
  // From condition 2 in the poor environment the sum runs from −2 to 5 and is held to 0 to 5. From
  // 100 in the good one it runs from 99 to 106 and is held to 99 to 100. Morale 255 + 1 in a
  // single byte would wrap to 0, yet 100 is expected, so starting values beyond the scale are
  // brought back to it too.
  const Case cases[] = {
      // round(3 × 0.14) = 0, plus 0 … 7, minus 4; morale −1 or −2.
      {"empty at the bottom", 0, 0, poor_environment, 0, 3, 0, 0},
      {"one above the bottom", 2, 1, poor_environment, 0, 5, 0, 0},
      // round(3 × 1.0) = 3, plus 0 … 7, minus 4; morale +1 or +2.
      {"full at the top", 100, 100, good_environment, 99, 100, 100, 100},
      {"beyond the scale", 250, 255, good_environment, 100, 100, 100, 100},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
      Player p = rising_player();
      p.condition = c.condition;
      p.morale = c.morale;
      GameRng rng{seed};
      develop_player(rng, p, c.context);
      EXPECT_GE(p.condition, c.condition_low) << c.name << " seed " << seed;
      EXPECT_LE(p.condition, c.condition_high) << c.name << " seed " << seed;
      EXPECT_GE(p.morale, c.morale_low) << c.name << " seed " << seed;
      EXPECT_LE(p.morale, c.morale_high) << c.name << " seed " << seed;
    }
  }
}

// The step may depend on nothing but the player, the context and the generator: no clock, global
// or leftover state. The generator is copied before either step runs, and volatility is raised
// from 0 so that it takes part as well.
TEST(DevelopPlayer, SameGeneratorStateGivesTheSameStep) {
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    GameRng a{seed * 7919};
    GameRng b = a;
    Player pa = rising_player();
    Player pb = rising_player();
    pa.development_volatility = pb.development_volatility = 60;
    develop_player(a, pa, middle_environment);
    develop_player(b, pb, middle_environment);
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(a.state, b.state);
  }
}

}  // namespace
}  // namespace veldmark
