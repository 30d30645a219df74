#include <gtest/gtest.h>

#include <string>

#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/sample_game.h"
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

}  // namespace
}  // namespace veldmark
