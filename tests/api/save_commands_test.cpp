/*
 * Saving turns a game into text with a summary beside it, and loading turns that text back into an
 * equal game or an error sentence. Saving lets a game with broken references through; loading is
 * where each such id is looked up and refused. The tests therefore make their bad input by
 * damaging a game or editing its saved text, then check the exact sentence.
 */
#include "api/save_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "rules/new_game.h"

namespace veldmark {
namespace {

// The options and the seed are fixed, so separate calls give equal games. The cases below rely on
// that.
GameState new_game() {
  NewGameOptions options;
  options.club_name = "Harbour Town";
  options.country = "Iberia";
  options.difficulty = Difficulty::Easy;
  options.seed = 3;
  return generate_new_game(options);
}

TEST(SaveCommands, SavingThenLoadingGivesTheSameGame) {
  const GameState game = new_game();
  auto saved = api_save_game(game, "My slot");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(saved->summary.slot, "My slot");
  EXPECT_EQ(saved->summary.club_name, "Harbour Town");
  EXPECT_EQ(saved->summary.schema_version, 1u);
  auto loaded = api_load_game(saved->text);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(*loaded, game);
}

TEST(SaveCommands, LoadingRefusesAGameThatCouldNotBeRun) {
  struct BrokenCase {
    std::function<void(GameState&)> damage;
    std::string error;
  };
  // The case that clears the clubs leaves player_club as it was, so its sentence needs the
  // generated id. A second new_game() supplies it, equal to the one in the damaged game.
  const BrokenCase cases[] = {
      {[](GameState& g) { g.player_club = 424242; }, "invalid save: player_club 424242 names no club"},
      {[](GameState& g) { g.clubs.clear(); }, "invalid save: player_club " + std::to_string(new_game().player_club) +
                                                   " names no club"},
      {[](GameState& g) { g.player_team_u16 = 7; }, "invalid save: player_team_u16 7 names no team"},
      {[](GameState& g) { g.player_team_senior = 8; }, "invalid save: player_team_senior 8 names no team"},
      {[](GameState& g) { g.gateway_competition = 9; }, "invalid save: gateway_competition 9 names no competition"},
      {[](GameState& g) { g.u14_competition = 10; }, "invalid save: u14_competition 10 names no competition"},
      {[](GameState& g) { g.primary_division = 11; }, "invalid save: primary_division 11 names no competition"},
      {[](GameState& g) { g.live_match = LiveMatch{.fixture_id = 12}; }, "invalid save: live_match 12 names no fixture"},
  };
  for (const auto& c : cases) {
    GameState game = new_game();
    c.damage(game);
    auto saved = api_save_game(game, "broken");
    ASSERT_TRUE(saved.has_value());
    auto loaded = api_load_game(saved->text);
    ASSERT_FALSE(loaded.has_value()) << c.error;
    EXPECT_EQ(loaded.error(), c.error);
  }
}

TEST(SaveCommands, LoadErrorsOfTheSaveFormatPassThrough) {
  // The position is found once and used on two separate copies. Each copy starts from the
  // untouched text, so the edit for version 0 cannot shift the one for version 2.
  std::string text = api_save_game(new_game(), "slot")->text;
  const std::string schema_key = "\"save_schema_version\": 1";
  const auto at = text.find(schema_key);
  ASSERT_NE(at, std::string::npos);
  std::string older = text;
  older.replace(at, schema_key.size(), "\"save_schema_version\": 0");
  EXPECT_EQ(api_load_game(older).error(), "no migration registered from schema v0 to v1");
  std::string newer = text;
  newer.replace(at, schema_key.size(), "\"save_schema_version\": 2");
  EXPECT_EQ(api_load_game(newer).error(),
            "save is schema v2 but this build only supports up to v1; please update Veldmark");
  EXPECT_TRUE(api_load_game("not json").error().starts_with("serialization error: "));
}

}  // namespace
}  // namespace veldmark
