/*
 * Checks the game's command table from the outside: which commands it lists with which arguments,
 * and what their handlers answer and do to the game. Calls go through run, which looks a command
 * up by name and passes its handler a slot that may or may not hold a game. The handler works on
 * that slot in place, so within one test a call starts from the state the previous one left. That
 * is why tests read the slot as well as the reply or error text.
 */
#include "api/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "rules/new_game.h"
#include "state/state_helpers.h"

namespace veldmark {
namespace {

NewGameOptions options(std::uint64_t seed) {
  NewGameOptions chosen;
  chosen.club_name = "Harbour Town";
  chosen.country = "Iberia";
  chosen.difficulty = Difficulty::Medium;
  chosen.seed = seed;
  return chosen;
}

// Calls the handler directly and never reads needs_game, so a refusal for want of a game comes
// from the handler itself.
Answer<Reply> run(std::optional<GameState>& game, std::string_view name, std::vector<ArgValue> args = {}) {
  const CommandEntry* entry = find_command(name);
  EXPECT_NE(entry, nullptr) << name;
  // EXPECT_NE records the failure without leaving the function, so this return is what keeps a
  // null entry from being dereferenced below.
  if (entry == nullptr) return std::unexpected("no such command");
  EXPECT_EQ(entry->args.size(), args.size()) << name;
  return entry->handler(game, args);
}

TEST(CommandTable, ListsEveryGameCommandWithItsArguments) {
  struct EntryCase {
    std::string_view name;
    std::vector<ArgSpec> args;
    bool needs_game;
  };
  // The order of the rows is free because each is looked up by name, but the arguments within a
  // row must stand in the table's order: make_sub takes off first, then on.
  const EntryCase cases[] = {
      {"new_game", {{"opts", ArgType::new_game_options}}, false},
      {"get_state", {}, true},
      {"advance_day", {{"mode", ArgType::text}}, true},
      {"get_match", {{"match_id", ArgType::u64}}, true},
      {"start_match", {}, true},
      {"sim_to", {{"minute", ArgType::u8}}, true},
      {"make_sub", {{"off", ArgType::u64}, {"on", ArgType::u64}}, true},
      {"finish_match", {}, true},
      {"set_tactics", {{"team_id", ArgType::u64}, {"tactics", ArgType::tactics_input}}, true},
      {"set_training_focus", {{"focus", ArgType::text}}, true},
      {"set_delegate_training", {{"delegated", ArgType::flag}}, true},
      {"founder_draft_pool", {}, true},
      {"founder_draft_commit", {{"picks", ArgType::id_list}, {"auto_build", ArgType::flag}}, true},
      {"scout_player", {{"player_id", ArgType::u64}}, true},
      {"upgrade_facility", {{"kind", ArgType::text}}, true},
      {"upgrade_stadium", {}, true},
      {"scouting", {}, true},
      {"scout_search", {{"focus", ArgType::text}}, true},
      {"sign_player", {{"player_id", ArgType::u64}}, true},
      {"contracts", {}, true},
      {"offer_renewal", {{"player_id", ArgType::u64}, {"years", ArgType::u32}, {"wage", ArgType::u32}}, true},
      {"transfer_market", {}, true},
      {"make_offer", {{"player_id", ArgType::u64}, {"fee", ArgType::i64}}, true},
      {"accept_offer", {{"offer_id", ArgType::u64}}, true},
      {"reject_offer", {{"offer_id", ArgType::u64}}, true},
      {"country_templates", {}, false},
  };
  // Together with the lookups in the loop, equal sizes rule out a command in the table that has no
  // row here.
  ASSERT_EQ(command_table().size(), std::size(cases));
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    const CommandEntry* entry = find_command(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    // Has to stop the test on a mismatch, since the loop below indexes both lists up to the
    // expected length.
    ASSERT_EQ(entry->args.size(), c.args.size()) << c.name;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      EXPECT_EQ(entry->args[i].key, c.args[i].key) << c.name;
      EXPECT_EQ(entry->args[i].type, c.args[i].type) << c.name;
    }
    EXPECT_EQ(entry->needs_game, c.needs_game) << c.name;
    names.insert(entry->name);
  }
  // Counts the distinct names found. A row listed twice would shrink the set, to 25 for 26 rows,
  // and could otherwise hide an unlisted command behind the equal sizes above.
  EXPECT_EQ(names.size(), std::size(cases));
  EXPECT_EQ(find_command("start_host"), nullptr);
}

TEST(CommandTable, GameCommandsNeedAGame) {
  std::optional<GameState> empty;
  auto answer = run(empty, "get_state");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "No game in progress");
  auto countries = run(empty, "country_templates");
  ASSERT_TRUE(countries.has_value());
  EXPECT_EQ(std::get<std::vector<CountryTemplateView>>(*countries).size(), 4u);
}

TEST(CommandTable, NewGameFillsTheSlotAndAnswersItsView) {
  std::optional<GameState> slot;
  auto answer = run(slot, "new_game", {options(5)});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(std::get<GameView>(*answer).club.name, "Harbour Town");
  EXPECT_EQ(slot->rng_nonce, 0u);
}

// Follows rng_nonce across four refused commands: the pool request leaves it at start, the draft
// commit moves it to start + 1, scouting an unknown player moves it to start + 2, and the
// substitution leaves it there. Which command is called decides this, not whether it succeeds.
TEST(CommandNonce, DrawingCommandsUseAnActionNumberEvenWhenRefused) {
  std::optional<GameState> slot = generate_new_game(options(9));
  const std::uint64_t start = slot->rng_nonce;

  auto pool = run(slot, "founder_draft_pool");
  ASSERT_FALSE(pool.has_value());
  EXPECT_EQ(pool.error(), "The Founder Draft is not available yet.");
  EXPECT_EQ(slot->rng_nonce, start);

  auto commit = run(slot, "founder_draft_commit", {std::vector<std::uint64_t>{}, true});
  ASSERT_FALSE(commit.has_value());
  EXPECT_EQ(slot->rng_nonce, start + 1);

  auto scout = run(slot, "scout_player", {std::uint64_t{999'999}});
  ASSERT_FALSE(scout.has_value());
  EXPECT_EQ(scout.error(), "No such player");
  EXPECT_EQ(slot->rng_nonce, start + 2);

  auto sub = run(slot, "make_sub", {std::uint64_t{1}, std::uint64_t{2}});
  ASSERT_FALSE(sub.has_value());
  EXPECT_EQ(slot->rng_nonce, start + 2);
}

TEST(CommandNonce, TwoCopiesGivenTheSameCommandsStayIdentical) {
  std::optional<GameState> first = generate_new_game(options(11));
  std::optional<GameState> second = first;
  const std::vector<std::pair<std::string_view, std::vector<ArgValue>>> script = {
      {"advance_day", {std::string("week")}}, {"scout_search", {std::string("any")}},
      {"advance_day", {std::string("play")}}, {"start_match", {}},
      {"sim_to", {std::uint8_t{30}}},         {"finish_match", {}},
      {"advance_day", {std::string("play")}},
  };
  for (const auto& [name, args] : script) {
    auto a = run(first, name, args);
    auto b = run(second, name, args);
    // Both must succeed or both fail before either is unwrapped, because the branch below tests
    // only a and then reads b the same way.
    ASSERT_EQ(a.has_value(), b.has_value()) << name;
    if (a) {
      EXPECT_EQ(reply_text(*a), reply_text(*b)) << name;
    } else {
      EXPECT_EQ(a.error(), b.error()) << name;
    }
    // Compared after each command rather than once at the end, so the first divergence is reported
    // under the command that caused it.
    EXPECT_EQ(*first, *second) << name;
  }
}

TEST(CommandReplies, SettingsAndRefusalsThroughTheTable) {
  std::optional<GameState> slot = generate_new_game(options(13));
  const std::uint64_t team = slot->player_team_u16;
  TacticsInput tactics{"4-4-2", "Very-Attacking", 255, 10, 20, 30, {}, {{150, 20}}};
  auto set = run(slot, "set_tactics", {team, tactics});
  ASSERT_TRUE(set.has_value()) << set.error();
  EXPECT_EQ(find_by_id(slot->teams, team)->tactics.mentality, Mentality::VeryAttacking);
  EXPECT_EQ(run(slot, "set_tactics", {std::uint64_t{0}, tactics}).error(), "No such team");

  ASSERT_TRUE(run(slot, "set_training_focus", {std::string("Recovery")}).has_value());
  EXPECT_EQ(slot->training_focus, TrainingFocus::Recovery);
  EXPECT_EQ(run(slot, "set_training_focus", {std::string("youth-development")}).error(), "Unknown training focus");
  ASSERT_TRUE(run(slot, "set_delegate_training", {false}).has_value());
  EXPECT_FALSE(slot->training_delegated);

  EXPECT_EQ(run(slot, "get_match", {std::uint64_t{0}}).error(), "No such match");
  // A fixture that exists but has no result yet, which must be refused differently from an id that
  // matches nothing.
  const std::uint64_t unplayed = slot->fixtures.front().id;
  EXPECT_EQ(run(slot, "get_match", {unplayed}).error(), "Match has not been played");
  EXPECT_EQ(run(slot, "reject_offer", {std::uint64_t{5}}).error(), "That offer no longer stands.");
}

TEST(CommandReplies, RejectingAnOfferRemovesEveryEntryWithItsId) {
  std::optional<GameState> slot = generate_new_game(options(17));
  // Ids 4, 5 and 4 again: a removal that stopped at the first match would leave two entries, while
  // the test expects offer 5 alone.
  slot->transfer_offers = {TransferOffer{4, 1, 2, 100}, TransferOffer{5, 1, 2, 200}, TransferOffer{4, 3, 2, 300}};
  ASSERT_TRUE(run(slot, "reject_offer", {std::uint64_t{4}}).has_value());
  ASSERT_EQ(slot->transfer_offers.size(), 1u);
  EXPECT_EQ(slot->transfer_offers[0].id, 5u);
}

}  // namespace
}  // namespace veldmark
