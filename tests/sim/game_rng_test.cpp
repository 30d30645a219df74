/*
 * Pins the exact numbers that the generator, the seed functions and the normal draws give, since a
 * seeded run repeats only while these stay the same. Tests of real, below and chance choose a raw
 * 64-bit output, let rng_giving build the state that yields it, and check what the call makes of
 * it. Others compare the state before and after with steps_between or a replay, so a changed
 * number of draws fails even when the value is right.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "rng_support.h"
#include "sim/game_rng.h"
#include "sim/normal.h"
#include "sim/seeds.h"

namespace veldmark {
namespace {

using testing::advanced;
using testing::rng_giving;
using testing::steps_between;

TEST(GameRng, SplitMix64ReferenceOutputs) {
  GameRng rng{0};
  EXPECT_EQ(rng.next(), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(rng.next(), 0x6e789e6aa1b965f4ULL);
  EXPECT_EQ(steps_between(GameRng{0}, rng), 2U);
}

TEST(GameRng, SupportBuildsTheStateForAChosenOutput) {
  for (const std::uint64_t output : {0ULL, 7ULL, 1ULL << 63, 0xe220a8397b1dcdafULL, ~0ULL}) {
    GameRng rng = rng_giving(output);
    EXPECT_EQ(rng.next(), output);
  }
  // This is the first output of state 0 in the test above, so working back from it must end at 0.
  EXPECT_EQ(rng_giving(0xe220a8397b1dcdafULL).state, 0U);
}

TEST(GameRng, RealUsesTheTop53Bits) {
  struct Case {
    std::uint64_t output;
    double real;
  };
  // The top 53 bits are divided by 2^53: 1 << 63 leaves 2^52 and so 0.5. These results are exact
  // in a double, so plain equality holds.
  const Case cases[] = {
      {0, 0.0},
      {(1ULL << 11) - 1, 0.0},  // the low eleven bits never count
      {1ULL << 63, 0.5},
      {~0ULL, 1.0 - 0x1.0p-53},  // the largest real stays below 1
  };
  for (const Case& c : cases) {
    GameRng rng = rng_giving(c.output);
    EXPECT_EQ(rng.real(), c.real) << c.output;
  }
}

TEST(GameRng, BelowIsTheOutputModuloN) {
  GameRng rng = rng_giving(7);
  EXPECT_EQ(rng.below(6), 1U);
  rng = rng_giving(7);
  EXPECT_EQ(rng.below(4), 3U);
  rng = rng_giving(7);
  EXPECT_EQ(rng.below(1), 0U);
}

TEST(GameRng, BelowZeroAnswersZeroAndStillTakesItsStep) {
  GameRng rng{12345};
  const GameRng before = rng;
  // A modulo by zero is undefined, so 0 needs its own answer; the step is still taken, so later
  // draws do not shift with n.
  EXPECT_EQ(rng.below(0), 0U);
  EXPECT_EQ(steps_between(before, rng), 1U);
}

TEST(GameRng, ChanceIsStrictlyBelowTheClampedProbability) {
  struct Case {
    std::uint64_t output;
    double p;
    bool expected;
  };
  // (1 << 63) - (1 << 11) gives 0.5 - 2^-53, the next real below 0.5. At p = 1 the draw succeeds
  // for the largest real too, and at p = 0 it fails because no real lies below 0.
  const Case cases[] = {
      {1ULL << 63, 0.5, false},  // real exactly 0.5 is not below 0.5
      {(1ULL << 63) - (1ULL << 11), 0.5, true},
      {~0ULL, 1.5, true},
      {~0ULL, 1.0, true},
      {0, -1.0, false},
      {0, 0.0, false},
      {0, 1e-300, true},
  };
  for (const Case& c : cases) {
    GameRng rng = rng_giving(c.output);
    const GameRng before = rng;
    EXPECT_EQ(rng.chance(c.p), c.expected) << c.p;
    EXPECT_EQ(steps_between(before, rng), 1U);
  }
}

TEST(Seeds, ActionSeedReferenceState) {
  EXPECT_EQ(action_seed(0, 1).state, 0xf58cbd620f3c5d35ULL);
}

TEST(Seeds, ActionSeedIsTheTopicSeedOfTheActText) {
  for (const std::uint64_t world : {0ULL, 42ULL, ~0ULL}) {
    for (const std::uint64_t nonce : {0ULL, 1ULL, 1234567890123ULL, ~0ULL}) {
      EXPECT_EQ(action_seed(world, nonce).state,
                topic_seed(world, "act:" + std::to_string(nonce)).state);
    }
  }
}

TEST(Seeds, TopicSeedOfTheEmptyTextIsTheStartValue) {
  EXPECT_EQ(topic_seed(0, "").state, 0xd1b54a32d192ed03ULL ^ 0x9e3779b97f4a7c15ULL);
  EXPECT_EQ(topic_seed(5, "").state, (5 ^ 0xd1b54a32d192ed03ULL) ^ 0x9e3779b97f4a7c15ULL);
}

TEST(Seeds, TopicSeedHashesEveryByte) {
  const std::uint64_t start = 7 ^ 0xd1b54a32d192ed03ULL;
  // The byte is xored in first and the product then wraps modulo 2^64; swapping the two steps
  // would change the seed.
  const std::uint64_t one = (start ^ 's') * 0x100000001b3ULL;
  const std::uint64_t two = (one ^ 0xc3) * 0x100000001b3ULL;  // a byte above 127 is taken unsigned
  EXPECT_EQ(topic_seed(7, "s").state, one ^ 0x9e3779b97f4a7c15ULL);
  EXPECT_EQ(topic_seed(7, "s\xc3").state, two ^ 0x9e3779b97f4a7c15ULL);
  EXPECT_NE(topic_seed(7, "setup").state, topic_seed(7, "country:Nederland").state);
  EXPECT_NE(topic_seed(7, "setup").state, topic_seed(8, "setup").state);
}

TEST(ClampedNormal, TakesTwelveStepsAndSumsInDrawOrder) {
  GameRng rng{99};
  GameRng replay = rng;
  double sum = 0.0;
  // Floating-point sums depend on their order, so the replay adds the reals as they are drawn to
  // reach exact equality.
  for (int i = 0; i < 12; ++i) {
    sum += replay.real();
  }
  const double value = clamped_normal(rng, 50, 10, -1e9, 1e9);
  EXPECT_EQ(value, 50 + 10 * (sum - 6));
  EXPECT_EQ(rng.state, replay.state);
}

TEST(ClampedNormal, ClampsAndAlwaysDrawsTwelve) {
  struct Case {
    double mean;
    double deviation;
    double lower;
    double upper;
    double expected;
  };
  const Case cases[] = {
      {50, 0, 1, 100, 50},
      {500, 0, 1, 100, 100},
      {-500, 0, 1, 100, 1},
      {1e6, 5, 0, 100, 100},
      {-1e6, 5, 0, 100, 0},
      // Bounds the wrong way round: the lower bound is applied first, the
      // upper one wins; no undefined behaviour.
      {50, 0, 80, 20, 20},
  };
  // Deviation 0 leaves just the mean; with deviation 5 the noise is at most 30, far too little to
  // bring 1e6 back inside the bounds.
  for (const Case& c : cases) {
    GameRng rng{2024};
    const GameRng before = rng;
    EXPECT_EQ(clamped_normal(rng, c.mean, c.deviation, c.lower, c.upper), c.expected) << c.mean;
    EXPECT_EQ(steps_between(before, rng), 12U);
  }
}

TEST(ClampedNormal, SameStateSameValue) {
  GameRng a{31337};
  GameRng b{31337};
  EXPECT_EQ(clamped_normal(a, 60, 8, 1, 100), clamped_normal(b, 60, 8, 1, 100));
  EXPECT_EQ(a.state, advanced(GameRng{31337}, 12).state);
}

TEST(StandardNormal, StaysWithinItsRange) {
  GameRng rng{1};
  for (int i = 0; i < 1000; ++i) {
    const double value = standard_normal(rng);
    EXPECT_GE(value, -6.0);
    EXPECT_LT(value, 6.0);
  }
  EXPECT_EQ(steps_between(GameRng{1}, rng), 12000U);
}

}  // namespace
}  // namespace veldmark
