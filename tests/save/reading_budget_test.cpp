// A save file may come from anywhere, so reading one costs no more than its
// shape allows: what a file holds is counted by values, keys and text bytes
// against one budget, far above a large game's save, and a refusal quotes
// at most a short excerpt of what the file holds.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "memory/memory_account.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// The sample game grown past twice what a long career keeps: its players
// repeated to 2,000, and 300 played matches of 40 events and 30 ratings.
GameState large_game() {
  GameState game = sample_game();
  const std::vector<Player> players = game.players;
  for (std::uint64_t id = 100'000; game.players.size() < 2'000; ++id) {
    Player player = players[id % players.size()];
    player.id = id;
    game.players.push_back(std::move(player));
  }
  for (std::uint64_t id = 100'000; id < 100'300; ++id) {
    MatchResult result{.home_goals = 2, .away_goals = 1};
    result.events.assign(40, MatchEvent{.minute = 61, .team = 1, .player = 100'001, .kind = MatchEventKind::Chance,
                                        .text = "A shot from distance \xe2\x80\x94 just wide."});
    for (std::uint64_t player = 0; player < 30; ++player) result.ratings.emplace_back(100'000 + player, 6.5f);
    game.fixtures.push_back(Fixture{.id = id, .competition = 1, .round = 1, .day = 7, .home = 999'998,
                                    .away = 999'999, .result = std::move(result)});
  }
  return game;
}

std::string sample_save() { return *write_save_text(sample_game(), "budget"); }

// The save's metadata around a payload of `before`, `count` units with
// commas between, and `after`.
std::string payload_of(std::string_view before, std::size_t count, const std::function<std::string(std::size_t)>& unit,
                       std::string_view after) {
  const std::string save = sample_save();
  std::string text = save.substr(0, save.find("\"payload\"")) + "\"payload\": " + std::string(before);
  for (std::size_t i = 0; i < count; ++i) text.append(i == 0 ? "" : ",").append(unit(i));
  return text.append(after).append("}");
}

struct BudgetCase {
  std::string_view what;
  std::string text;
};

TEST(ReadingBudget, CountsKeysAndTextBytesSoThatAFileOfFewValuesMayStillHoldTooMuch) {
  // Each file holds fewer than 400,000 values, two thirds of the most a save
  // held when only values were counted.
  const BudgetCase cases[] = {
      {"members with 16-byte keys and texts",
       payload_of("{", 375'000, [](std::size_t i) { return fmt::format(R"("k{0:015}":"t{0:015}")", i); }, "}")},
      {"texts of 128 bytes", payload_of("[", 150'000, [](std::size_t) { return '"' + std::string(128, 'x') + '"'; }, "]")},
      {"members with 256-byte keys",
       payload_of("{", 75'000, [](std::size_t i) { return fmt::format(R"("{:0256}":0)", i); }, "}")},
  };
  for (const auto& c : cases) {
    const auto loaded = read_save_text(c.text);
    ASSERT_FALSE(loaded.has_value()) << c.what;
    EXPECT_EQ(loaded.error(), too_many_values) << c.what;
  }
}

TEST(ReadingBudget, AGameFarLargerThanALongCareerLoadsOnBothRoutes) {
  const GameState game = large_game();
  std::string text = *write_save_text(game, "large");
  // The same save with its payload's first key repeated, which the direct
  // reading refuses, so that it is read by the general route.
  std::string general = text;
  const std::string payload = "\"payload\": {";
  general.insert(general.find(payload) + payload.size(), "\"version\": \"0\",");
  for (const std::string& save : {text, general}) {
    const auto loaded = read_save_text(save);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(*loaded, game);
  }
}

// The sample save with the value of the payload's `key` given as `value`.
std::string with_value(std::string_view key, std::string_view value) {
  std::string save = sample_save();
  const std::string field = fmt::format("\n    \"{}\": ", key);
  const std::size_t start = save.find(field, save.find("\"payload\"")) + field.size();
  return save.replace(start, save.find(",\n", start) - start, value);
}

struct RefusalCase {
  std::string_view what;
  std::string text;
  std::string refusal;
};

TEST(ReadingBudget, ARefusalQuotesAShortExcerptOfAHugeText) {
  constexpr std::string_view difficulties = "expected one of `easy`, `medium`, `hard`";
  const RefusalCase cases[] = {
      {"a day of a million escaped backslashes", with_value("day", '"' + std::string(2'000'000, '\\') + '"'),
       "invalid type: string \"" + std::string(200, '\\') + "\u2026\", expected u32"},
      {"a difficulty of a million letters", with_value("difficulty", '"' + std::string(1'000'000, 'x') + '"'),
       "unknown variant `" + std::string(100, 'x') + "\u2026`, " + std::string(difficulties)},
      // Read as built, the text alone is past the budget.
      {"a day of 20 million escaped backslashes", with_value("day", '"' + std::string(40'000'000, '\\') + '"'),
       std::string(too_many_values)},
  };
  for (const auto& c : cases) {
    const auto loaded = read_save_text(c.text);
    ASSERT_FALSE(loaded.has_value()) << c.what;
    EXPECT_EQ(loaded.error(), c.refusal) << c.what;
    EXPECT_LT(loaded.error().size(), 4096u) << c.what;
  }
}

// Reading a save under a memory account stops before a list grows past the
// account's room, not after: a list of a million seeds in the metadata
// would otherwise double to 16 MB in one step past a limit of a few MB.
TEST(ReadingBudget, AListIsGrownOnlyWithinItsMemoryAccount) {
  const std::string save = write_save_text(sample_game(), "seeds").value();
  const std::string seeds_key = R"("country_generation_seeds": [)";
  const std::size_t list = save.find(seeds_key) + seeds_key.size();
  std::string zeros = "0";
  for (int seed = 1; seed < 1'000'000; ++seed) zeros += ",0";
  const std::string text = save.substr(0, list) + zeros + save.substr(save.find(']', list));
  constexpr std::size_t limit = std::size_t{4} << 20;
  MemoryAccount account(limit);
  {
    const ChargingTo charging(account);
    EXPECT_FALSE(read_save_text(text).has_value());
  }
  EXPECT_TRUE(account.stopped());
  EXPECT_LE(account.peak(), limit + text.size() / 8);
}

}  // namespace
}  // namespace veldmark
