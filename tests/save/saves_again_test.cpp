// A game that loads saves again as a file that loads: a file may leave out
// what the game writes back, so the loader counts the game's own save.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "json/reader.h"
#include "json/syntax_messages.h"
#include "json/writer.h"
#include "save/save_loader.h"
#include "save/save_measure.h"
#include "save/save_writer.h"
#include "save/slot_name.h"
#include "state/sample_game.h"
#include "support/bounded_game.h"

namespace veldmark {
namespace {

// The sample game with every number as wide as a save writes one, and
// texts of every kind of character.
GameState widest_numbers_game() {
  GameState game = sample_game();
  game.world_seed = std::numeric_limits<std::uint64_t>::max();
  for (Player& player : game.players) {
    player.id = std::numeric_limits<std::uint64_t>::max() - player.id;
    player.first_name = "\x01\"\\\xc3\xa9\n";
  }
  MatchResult result;
  result.ratings.assign(40, {std::numeric_limits<std::uint64_t>::max(), -FLT_MIN * 1.2345678f});
  game.fixtures.front().result = result;
  return game;
}

bool reads_within(const std::string& text, std::size_t budget) {
  json::TextReader reader(text, budget);
  return reader.skip_value().has_value();
}

TEST(SaveMeasure, CountsExactlyTheBudgetItsReadingSpendsAndNoFewerBytesThanItTakes) {
  const struct {
    const char* name;
    GameState game;
  } games[] = {
      {"the sample game", sample_game()},
      {"the widest numbers", widest_numbers_game()},
      {"every bound at its play limit", testing_support::largest_playable_game(sample_game())},
      {"every bound at its load limit", testing_support::every_bound_at_load_limit(sample_game())},
  };
  for (const auto& [name, game] : games) {
    SCOPED_TRACE(name);
    for (const std::string label : {"", "Autumn \xe2\x80\x94 \x01 long run"}) {
      const std::string text = *write_save_text(game, label);
      const SaveMeasure measure = measure_save(game, label);
      EXPECT_TRUE(reads_within(text, measure.units));
      EXPECT_FALSE(reads_within(text, measure.units - 1));
      EXPECT_GE(saved_bytes_at_most(measure), text.size());
    }
  }
}

// The largest game play can make: its save spends at most half the reading
// budget, takes at most two thirds of the file bound, and loads as it was.
TEST(SavesAgain, TheLargestGamePlayCanMakeSavesFarWithinWhatASaveMayTakeAndLoads) {
  const GameState game = testing_support::largest_playable_game(sample_game());
  const std::string text = *write_save_text(game, "largest");
  EXPECT_LE(2 * measure_save(game, "largest").units, save_read_budget);
  EXPECT_LE(3 * text.size(), 2 * save_file_limit);
  const auto loaded = read_save_text(text);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(*loaded, game);
}

// The save of `game` as another program may write it: on one line, with
// the fields that have a default left out of every player.
std::string leaner_file(const GameState& game) {
  Json save = *json::parse(*write_save_text(game, "lean"));
  for (Json& player : save["payload"]["players"]) {
    for (const char* key : {"secondary_positions", "season_minutes", "injured_until_day", "suspended_games"}) {
      player.erase(key);
    }
  }
  return save.dump();
}

// A game whose own save spends `over` units past the budget, with the most
// players a save may hold: the defaulted fields its file leaves out take
// more than that. The fixtures with their events and ratings, and the inbox
// fill the rest, the inbox's texts, plain letters, making up the last of it.
GameState game_saving_past_the_budget_by(std::ptrdiff_t over) {
  GameState game = testing_support::game_with_room_in_its_inbox(sample_game());
  const std::size_t units = measure_save(game, "lean").units;
  const std::size_t text_units = (static_cast<std::ptrdiff_t>(save_read_budget - units) + over) / game.inbox.size();
  for (InboxItem& item : game.inbox) item.body.assign(text_units * json::text_bytes_per_unit, 'x');
  return game;
}

TEST(SavesAgain, AFileWhoseGameWouldSaveAsMoreThanASaveCanIsRefusedAndOneJustWithinLoadsAndSavesAgain) {
  const GameState past = game_saving_past_the_budget_by(20'000);
  const std::string lean_past = leaner_file(past);
  ASSERT_LE(lean_past.size(), save_file_limit);
  ASSERT_TRUE(reads_within(lean_past, save_read_budget)) << "the file itself must read within the budget";
  const auto refused = read_save_text(lean_past);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), too_large_to_save_again);

  const GameState within = game_saving_past_the_budget_by(-20'000);
  const auto loaded = read_save_text(leaner_file(within));
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const auto saved_again = read_save_text(*write_save_text(*loaded, std::string(slot_name_chars_limit, 'x')));
  ASSERT_TRUE(saved_again.has_value()) << saved_again.error();
  EXPECT_EQ(*saved_again, *loaded);
}

}  // namespace
}  // namespace veldmark
