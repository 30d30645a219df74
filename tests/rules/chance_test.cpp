/*
 * Checks chance(), which draws one real from the generator and succeeds when it lies below the
 * probability. The draw is taken even when the outcome is certain, so the sequence after it does
 * not depend on the probability.
 */
#include "rules/chance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "sim/rng_support.h"

namespace veldmark {
namespace {

TEST(Chance, ComparesStrictlyBelowTheProbability) {
  GameRng half = testing::rng_giving(std::uint64_t{1} << 63);
  GameRng peek = half;
  ASSERT_EQ(peek.real(), 0.5);
  EXPECT_FALSE(chance(half, 0.5));
  GameRng again = testing::rng_giving(std::uint64_t{1} << 63);
  EXPECT_TRUE(chance(again, 0.5000001));
}

TEST(Chance, ClampsTheProbabilityAndAlwaysTakesOneStep) {
  struct Case {
    double p;
    std::optional<bool> always;
  };
  const Case cases[] = {{1.5, true}, {1.0, true}, {-1.0, false}, {0.0, false}, {0.3, std::nullopt}};
  for (const Case& c : cases) {
    int successes = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
      GameRng rng{seed * 0x2545f4914f6cdd1dULL};
      GameRng stepped = rng;
      stepped.next();
      const bool result = chance(rng, c.p);
      successes += result ? 1 : 0;
      if (c.always) {
        EXPECT_EQ(result, *c.always) << c.p;
      }
      EXPECT_EQ(rng.state, stepped.state) << c.p;
    }
    if (!c.always) {
      // With p 0.3 about 300 of the 1000 draws succeed; the seeds are fixed, so the count is the
      // same on each run.
      EXPECT_GT(successes, 240);
      EXPECT_LT(successes, 360);
    }
  }
}

}  // namespace
}  // namespace veldmark
