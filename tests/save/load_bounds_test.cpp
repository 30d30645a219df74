#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "save/load_bounds.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/sample_game.h"
#include "support/bounded_game.h"
#include "support/oversized_saves.h"

namespace veldmark {
namespace {

// The same save with its payload's first key repeated, which the direct
// reading refuses, so that it is read by the general route.
std::string through_general_route(std::string text) {
  const std::string payload = "\"payload\": {";
  text.insert(text.find(payload) + payload.size(), "\"version\": \"0\",");
  return text;
}

TEST(LoadBounds, EachBoundLoadsAGameAtItAndRefusesOnePastItOnBothRoutes) {
  for (const auto& bounded : testing_support::oversized_save_cases) {
    GameState game = sample_game();
    bounded.grow(game);
    const auto text = write_save_text(game, "bounds");
    ASSERT_TRUE(text.has_value()) << bounded.name;
    for (const std::string& save : {*text, through_general_route(*text)}) {
      const auto loaded = read_save_text(save);
      if (bounded.refusal.empty()) {
        ASSERT_TRUE(loaded.has_value()) << bounded.name << ": " << loaded.error();
        EXPECT_EQ(*loaded, game) << bounded.name;
      } else {
        ASSERT_FALSE(loaded.has_value()) << bounded.name;
        EXPECT_EQ(loaded.error(), bounded.refusal) << bounded.name;
      }
    }
  }
}

// Every bound, each grown alone to its limit and one past it: the first
// loads as it was saved, the second is refused by that bound and no other.
TEST(LoadBounds, EveryBoundHoldsAtItsLimitAndRefusesPastIt) {
  for (const LoadBound& bound : load_bounds()) {
    SCOPED_TRACE(bound.what);
    GameState at_limit = sample_game();
    ASSERT_TRUE(testing_support::grow_to(at_limit, bound.what, bound.limit)) << "no way to grow it";
    ASSERT_EQ(bound.largest(at_limit), bound.limit);
    const auto loaded = read_save_text(*write_save_text(at_limit, "bounds"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(*loaded, at_limit);

    GameState past_limit = sample_game();
    testing_support::grow_to(past_limit, bound.what, bound.limit + 1);
    const auto refused = read_save_text(*write_save_text(past_limit, "bounds"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), fmt::format("This save cannot be loaded: {} holds more than {} {}.", bound.what,
                                           bound.limit, bound.unit));
  }
}

}  // namespace
}  // namespace veldmark
