/*
 * Drives the remote command dispatcher directly, with no HTTP in between: a command name and JSON
 * text go in, and a typed record or the exact refusal sentence comes out. The fixture's `call`
 * parses and dispatches, while `refusal` and `record` each unwrap one side of the answer. Every
 * test gets its own game slot and saves path, so the state a command meets is what earlier calls
 * in the same test left behind. Several tests poison the game lock on purpose, because the answer
 * then tells whether a command reached the game at all.
 */
#include "net/remote_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "api/reply.h"
#include "json/reader.h"
#include "shell/save_slots.h"
#include "support/full_saves_folder.h"
#include "support/kept_inputs.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

using testing_support::TempFolder;

constexpr std::string_view harbour_town =
    R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","seed":7}})";

class RemoteDispatcher : public ::testing::Test {
 protected:
  // Text that doesn't parse fails the test but is still dispatched, as a default `Json`, so `args`
  // must be whole JSON text; "null" is such text and arrives as a null value.
  Answer<Reply> call(std::string_view command, std::string_view args = "{}") {
    auto value = json::parse(args);
    EXPECT_TRUE(value.has_value()) << args;
    return dispatch_remote_command(game_, saves_, command, value.value_or(Json()));
  }

  // An unexpected success is recorded as a failure and comes back as an empty string, so the
  // caller's comparison with a sentence fails as well.
  std::string refusal(std::string_view command, std::string_view args = "{}") {
    auto answer = call(command, args);
    EXPECT_FALSE(answer.has_value()) << command << " " << args;
    return answer ? std::string() : answer.error();
  }

  template <class Record>
  Record record(std::string_view command, std::string_view args = "{}") {
    auto answer = call(command, args);
    EXPECT_TRUE(answer.has_value()) << command << ": " << (answer ? "" : answer.error());
    // Checking the alternative first turns a reply of another type into a test failure with the
    // command's name; `std::get` alone would throw. The default record lets the test run on, so
    // later checks may fail as a consequence.
    if (!answer || !std::holds_alternative<Record>(*answer)) {
      ADD_FAILURE() << command << " answered another record";
      return Record{};
    }
    return std::get<Record>(std::move(*answer));
  }

  // Throws out of a callback that runs under the game lock, which leaves the slot poisoned for the
  // rest of the test. The exception is swallowed here so that the test can look at what later
  // calls answer.
  void poison() {
    try {
      game_.with([](std::optional<GameState>&) { throw std::runtime_error("fault while holding the lock"); });
    } catch (const std::runtime_error&) {
    }
  }

  TempFolder folder_;
  // Must stay below `folder_`, whose path its initializer reads. The folder is only named here,
  // not created, which lets a test see a command create it.
  std::filesystem::path saves_ = folder_.path() / "saves";
  GameSlot game_;
};

TEST_F(RemoteDispatcher, UnknownNamesAreRefusedBeforeAnythingElse) {
  // With the lock poisoned, a dispatcher that looked at the game before the name would answer
  // "state poisoned" instead.
  poison();
  // Names match byte for byte: another case or a trailing space makes an unknown command, and the
  // host commands can't be called from remote.
  for (std::string_view name : {"", "Get_State", "get_state ", "start_host", "stop_host", "host_status"}) {
    EXPECT_EQ(refusal(name, R"({"match_id":"x"})"), "Unknown command '" + std::string(name) + "'");
  }
}

TEST_F(RemoteDispatcher, ArgumentErrorsComeBeforeTheGameIsLookedAt) {
  struct Case {
    std::string_view command;
    std::string_view args;
    std::string_view sentence;
  };
  // An id of the wrong kind (text, negative, or 7.0) counts as missing, and so does any id when
  // the arguments are null, an array or a number. Arguments are checked in order: `make_sub` names
  // 'off' before 'on', and `set_tactics` reports the absent team before the bad tactics.
  const Case cases[] = {
      {"get_match", "{}", "missing 'match_id'"},
      {"get_match", R"({"match_id":"7"})", "missing 'match_id'"},
      {"get_match", R"({"match_id":-7})", "missing 'match_id'"},
      {"get_match", R"({"match_id":7.0})", "missing 'match_id'"},
      {"make_sub", "{}", "missing 'off'"},
      {"make_sub", R"({"off":1})", "missing 'on'"},
      {"set_tactics", R"({"tactics":"bad"})", "missing 'team_id'"},
      {"scout_player", "null", "missing 'player_id'"},
      {"scout_player", "[1]", "missing 'player_id'"},
      {"scout_player", "5", "missing 'player_id'"},
      {"new_game", "{}", "invalid type: null, expected struct NewGameOptions"},
      {"set_tactics", R"({"team_id":1,"tactics":5})", "invalid type: integer `5`, expected struct TacticsInput"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.command, c.args), c.sentence) << c.command << " " << c.args;
  // The first pass ran without a game, this one with a poisoned lock. Identical sentences both
  // times show that neither state is consulted before the arguments are read.
  poison();
  for (const Case& c : cases) EXPECT_EQ(refusal(c.command, c.args), c.sentence) << "poisoned: " << c.command;
}

TEST_F(RemoteDispatcher, WithoutAGameOnlyTheCommandsThatNeedNoneAnswer) {
  EXPECT_EQ(refusal("get_state"), "No game in progress");
  EXPECT_EQ(refusal("get_state", "null"), "No game in progress");
  EXPECT_EQ(refusal("advance_day"), "No game in progress");
  EXPECT_TRUE(record<std::vector<SaveSlotSummary>>("list_saves").empty());
  EXPECT_EQ(refusal("save_game"), "No game in progress");
  EXPECT_TRUE(std::filesystem::is_directory(saves_)) << "the saves folder is made before the game is looked at";
  // The refusal is about the slot, not the absent game: loading needs no game in progress. Unlike
  // `save_game`, it doesn't fall back to "quicksave" when the slot is left out.
  EXPECT_EQ(refusal("load_game"), "No save in slot ''");
  EXPECT_EQ(record<std::vector<CountryTemplateView>>("country_templates").size(), 4u);
}

TEST_F(RemoteDispatcher, APoisonedLockIsReportedButNeverBlocksWhatNeedsNoGame) {
  ASSERT_EQ(record<GameView>("new_game", harbour_town).club.name, "Harbour Town");
  poison();
  EXPECT_EQ(refusal("get_state"), "state poisoned");
  // Starting over doesn't clear the poison, even though a new game would replace the whole state.
  EXPECT_EQ(refusal("new_game", harbour_town), "state poisoned");
  EXPECT_EQ(refusal("save_game"), "state poisoned");
  EXPECT_EQ(record<std::vector<CountryTemplateView>>("country_templates").size(), 4u);
  EXPECT_TRUE(record<std::vector<SaveSlotSummary>>("list_saves").empty());
}

// Both handlers merely throw. Which one runs under the lock is decided by the flag in its table
// entry, so any difference in the answers comes from the dispatcher.
Answer<Reply> explode(std::optional<GameState>&, std::span<ArgValue>) { throw std::runtime_error("boom"); }
Answer<Reply> fail_outside_the_lock(std::optional<GameState>&, std::span<ArgValue>) {
  throw std::runtime_error("no reply");
}

TEST_F(RemoteDispatcher, OnlyTheCallThatPoisonedTheLockIsToldSo) {
  // The first runs under the game lock, the second, needing no game, without it.
  const CommandEntry faults[] = {{"explode", {}, true, &explode},
                                 {"fail_outside_the_lock", {}, false, &fail_outside_the_lock}};
  const auto fault = [&](std::string_view name) {
    auto answer = dispatch_remote_command(faults, game_, saves_, name, Json::object());
    EXPECT_FALSE(answer.has_value()) << name;
    return answer ? std::string() : answer.error();
  };
  EXPECT_EQ(fault("fail_outside_the_lock"), "internal error: no reply");
  // The call that throws under the lock is itself told of the poisoning, and its "boom" doesn't
  // reach the caller. Repeating the other fault afterwards shows that a command needing no game
  // still ignores the lock.
  EXPECT_EQ(fault("explode"), "state poisoned");
  EXPECT_EQ(fault("fail_outside_the_lock"), "internal error: no reply");
  EXPECT_EQ(refusal("get_state"), "state poisoned");
}

TEST_F(RemoteDispatcher, AFailedNewGameKeepsTheRunningGame) {
  ASSERT_EQ(record<GameView>("new_game", harbour_town).club.name, "Harbour Town");
  // Options may also come as an array, but then all eight elements are required; two are refused
  // before the running game is replaced.
  EXPECT_EQ(refusal("new_game", R"({"opts":["Other","Iberia"]})"),
            "invalid length 2, expected struct NewGameOptions with 8 elements");
  EXPECT_EQ(record<GameView>("get_state").club.name, "Harbour Town");
}

TEST_F(RemoteDispatcher, KeepsEachInputUpToItsBoundAndRefusesALongerOneChangingNothing) {
  auto reply_text = [&](std::string_view command, std::string_view args) {
    auto answer = call(command, args);
    EXPECT_TRUE(answer.has_value()) << command << ": " << (answer ? "" : answer.error());
    std::string text;
    if (answer) {
      EXPECT_TRUE(append_reply_key_ordered(text, *answer)) << command;
    }
    return text;
  };
  record<GameView>("new_game", harbour_town);
  for (const testing_support::KeptInputCase& c : testing_support::kept_input_cases) {
    const std::string at_bound = c.input(c.bound);
    // Finding the input in the reply shows that it was kept whole, not cut at the bound.
    EXPECT_NE(reply_text(c.command, c.args(at_bound)).find(at_bound), std::string::npos) << c.what;
    // Taken after the call at the bound, which itself changes the game, so that the comparison
    // below covers the refused call alone.
    const std::string before = reply_text("get_state", "{}");
    EXPECT_EQ(refusal(c.command, c.args(c.input(c.bound + 1))), c.refusal) << c.what;
    // Comparing inside `EXPECT_TRUE` keeps a failure from printing two whole game views.
    EXPECT_TRUE(reply_text("get_state", "{}") == before) << c.what << ": the game changed";
  }
}

TEST_F(RemoteDispatcher, DefaultsReachTheGameOperations) {
  record<GameView>("new_game", harbour_town);
  const AdvanceDayResult day = record<AdvanceDayResult>("advance_day");
  EXPECT_EQ(day.state.day, 1u) << day.message;
  EXPECT_TRUE(record<GameView>("set_delegate_training", R"({"delegated":true})").training_delegated);
  // The number 1 is read as false, not refused. The flag was true just before, so the change shows
  // that the call took effect.
  EXPECT_FALSE(record<GameView>("set_delegate_training", R"({"delegated":1})").training_delegated);
  // A focus of the wrong type isn't reported as missing: the call goes through and the game
  // operation refuses it, as it does the facility left out below.
  EXPECT_EQ(refusal("set_training_focus", R"({"focus":7})"), "Unknown training focus");
  EXPECT_EQ(refusal("upgrade_facility"), "Unknown facility");
}

TEST_F(RemoteDispatcher, ALiveMatchIsPlayedWithLenientArguments) {
  record<GameView>("new_game", harbour_town);
  record<AdvanceDayResult>("advance_day", R"({"mode":"match"})");
  const LiveMatchView kick_off = record<LiveMatchView>("start_match", "[]");
  ASSERT_EQ(kick_off.minute, 0);
  // 300 keeps its lowest eight bits.
  EXPECT_EQ(record<LiveMatchView>("sim_to", R"({"minute":300})").minute, 44);
  // A negative minute leaves the match where it is. Cut to eight bits like 300, -5 would have been
  // 251 and moved it on.
  EXPECT_EQ(record<LiveMatchView>("sim_to", R"({"minute":-5})").minute, 44);
  ASSERT_FALSE(kick_off.lineup.empty());
  ASSERT_FALSE(kick_off.bench.empty());
  const std::string sub = R"({"off":)" + std::to_string(kick_off.lineup.front().player_id) + R"(,"on":)" +
                          std::to_string(kick_off.bench.front().player_id) + "}";
  const LiveMatchView after_sub = record<LiveMatchView>("make_sub", sub);
  EXPECT_EQ(after_sub.subs_remaining, kick_off.subs_remaining - 1);
  // The same substitution again names a player who has already gone off, so it is refused.
  EXPECT_EQ(refusal("make_sub", sub), "That player isn't on the pitch.");
  const FinishMatchResult finished = record<FinishMatchResult>("finish_match");
  const std::string match_id = R"({"match_id":)" + std::to_string(finished.match_view.match_id) + "}";
  EXPECT_EQ(record<MatchReportView>("get_match", match_id).home_goals, finished.match_view.home_goals);
}

TEST_F(RemoteDispatcher, SavesLoadsAndListsSlots) {
  record<GameView>("new_game", harbour_town);
  EXPECT_EQ(record<SaveSlotSummary>("save_game").slot, "quicksave");
  EXPECT_TRUE(std::filesystem::exists(saves_ / "quicksave.vmsave"));
  // The reply repeats the name as it was asked for, while the listing below shows the stored one,
  // with the space and the exclamation mark turned into underscores.
  EXPECT_EQ(record<SaveSlotSummary>("save_game", R"({"slot":"My Save!"})").slot, "My Save!");
  const auto listed = record<std::vector<SaveSlotSummary>>("list_saves", "null");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].slot, "My_Save_");
  EXPECT_EQ(listed[1].slot, "quicksave");

  // Moves the running game past the saved day 0, so that the load has something to undo.
  record<AdvanceDayResult>("advance_day");
  EXPECT_EQ(record<GameView>("load_game", R"({"slot":"quicksave"})").day, 0u);
  // Asked separately because the load's own reply would look the same if the loaded game had not
  // replaced the running one.
  EXPECT_EQ(record<GameView>("get_state").day, 0u);
  EXPECT_EQ(refusal("load_game", R"({"slot":"nowhere"})"), "No save in slot 'nowhere'");
}

TEST_F(RemoteDispatcher, AFullSavesFolderTakesNoNewSlotButASaveOverOneOfItsSlots) {
  record<GameView>("new_game", harbour_town);
  testing_support::fill_saves_folder(saves_, save_slot_limit);
  // The default slot and a named one are both new here, so both would exceed the limit.
  for (std::string_view args : {"{}", R"({"slot":"new"})"}) {
    EXPECT_EQ(refusal("save_game", args), testing_support::full_saves_folder_refusal) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(saves_ / "quicksave.vmsave"));
  EXPECT_FALSE(std::filesystem::exists(saves_ / "new.vmsave"));
  // Saving over a slot that exists adds none, so the limit doesn't apply. The club name, read back
  // by the load, shows that the slot was really overwritten.
  EXPECT_EQ(record<SaveSlotSummary>("save_game", R"({"slot":"kept_0"})").club_name, "Harbour Town");
  EXPECT_EQ(record<GameView>("load_game", R"({"slot":"kept_0"})").club.name, "Harbour Town");
}

}  // namespace
}  // namespace veldmark
