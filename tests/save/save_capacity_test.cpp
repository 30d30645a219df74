// A game fits a save when its save loads under any name the player may give
// the slot: the check runs before the name is known, and a long name makes a
// longer file.

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "memory/memory_account.h"
#include "save/save_capacity.h"
#include "save/save_loader.h"
#include "save/save_measure.h"
#include "save/save_writer.h"
#include "save/slot_name.h"
#include "state/sample_game.h"
#include "support/bounded_game.h"

namespace veldmark {
namespace {

// The longest slot name a player can type, of the widest characters.
const std::string longest_slot_name = [] {
  std::string name;
  for (std::size_t character = 0; character < slot_name_chars_limit; ++character) name += "\xf0\x9f\x98\x80";
  return name;
}();

// A game whose save under the empty slot name spends `units` of the reading
// budget, with the most players a save may hold, the fixtures with their
// events and ratings, and the inbox, whose texts, plain letters, make up the
// rest, each within its own bound.
GameState game_spending(std::size_t units) {
  GameState game = testing_support::game_with_room_in_its_inbox(sample_game());
  const std::size_t spent = measure_save(game, "").units;
  const std::size_t each = (units - spent) / game.inbox.size();
  for (InboxItem& item : game.inbox) item.body.assign(each * json::text_bytes_per_unit, 'x');
  const std::size_t rest = units - measure_save(game, "").units;
  for (std::size_t item = 0; item < rest; ++item) game.inbox[item].body.append(json::text_bytes_per_unit, 'x');
  return game;
}

TEST(SaveCapacity, AGameIsMeasuredUnderTheLongestSlotName) {
  const struct {
    std::size_t units_unnamed;
    bool fits;
  } cases[] = {{save_read_budget - 30, false}, {save_read_budget - 100, true}};
  for (const auto& [units_unnamed, fits] : cases) {
    SCOPED_TRACE(units_unnamed);
    const GameState game = game_spending(units_unnamed);
    ASSERT_EQ(measure_save(game, "").units, units_unnamed);
    // Whether its save under the longest name reads within the budget.
    EXPECT_EQ(measure_save(game, longest_slot_name).units <= save_read_budget, fits);
    const auto checked = check_save_capacity(game);
    EXPECT_EQ(checked.has_value(), fits);
    if (!checked) {
      EXPECT_EQ(checked.error().bound, nullptr) << "it passes no other bound";
    }
  }
}

// The check writes a game out whose count comes near the file bound; a
// load runs it under its memory account, so writing stops where the
// account passed its limit, building no more of the text.
TEST(SaveCapacity, WritingAGameOutStopsWhereItsMemoryAccountPassedItsLimit) {
  const GameState game = game_spending(save_read_budget - 100);
  const auto whole = write_save_text(game, "slot");
  ASSERT_TRUE(whole.has_value());
  MemoryAccount account(whole->size() / 4);
  {
    const ChargingTo charging(account);
    EXPECT_FALSE(write_save_text(game, "slot").has_value());
  }
  EXPECT_TRUE(account.stopped());
  EXPECT_LT(account.peak(), whole->size() / 2);
}

}  // namespace
}  // namespace veldmark
