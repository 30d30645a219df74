/*
 * Calls the desktop commands by name with JSON text, in process, and compares the replies and
 * refusal sentences word for word. A call has three possible results: no answer for an unknown
 * name, an error sentence, or a reply text. The fixture's helpers unwrap these, so a test body
 * reads as a script of commands against one application state. Order matters within a test, since
 * a started game, a saved slot or a poisoned lock stays for the calls after it. Some tests pass a
 * small table of their own with failing or recording commands, run against that same state.
 */
#include "desktop/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "json/reader.h"
#include "shell/asker.h"
#include "shell/save_slots.h"
#include "support/full_saves_folder.h"
#include "support/kept_inputs.h"
#include "support/temp_folder.h"

namespace veldmark {
namespace {

// The seed is fixed and the options are written as an object with named keys; a later test passes
// the same kind of options as an array.
constexpr std::string_view new_game_args =
    R"({"opts":{"club_name":"Harbour Town","country":"Iberia","difficulty":"easy","seed":21}})";

// GoogleTest builds a new fixture for each test, so a game poisoned in one test cannot reach the
// next.
class Dispatcher : public ::testing::Test {
 protected:
  // Must be declared before `app`: members are built in order and destroyed in reverse, so the
  // folder exists when its path is read and outlives the state that uses it.
  testing_support::TempFolder folder;
  AppState app{folder.path() / "saves"};

  // The outer optional is empty when the table has no such name; the inner result holds either the
  // reply text or the error sentence. `table` can be replaced to add test commands while `app`
  // stays the same.
  std::optional<CommandOutcome> call(std::string_view name, std::string_view args = "{}",
                                     const DesktopCommandTable& table = desktop_commands()) {
    // Arguments that do not parse fail the test here, and a null value is passed on so that the
    // failed result is never dereferenced.
    auto value = json::parse(args);
    EXPECT_TRUE(value.has_value()) << args;
    return dispatch_command(table, app, name, value ? *value : Json());
  }

  // The reply text of a call that must succeed.
  std::string ok(std::string_view name, std::string_view args = "{}") {
    // EXPECT records a failure and carries on, so the early return is needed before the optional
    // is read. The streamed `error()` is evaluated only when the check fails, which is the only
    // time an error is there to read.
    auto outcome = call(name, args);
    EXPECT_TRUE(outcome.has_value()) << name;
    if (!outcome) return {};
    EXPECT_TRUE(outcome->has_value()) << name << ": " << outcome->error();
    return outcome->value_or("");
  }

  // The sentence of a call that must fail.
  std::string error(std::string_view name, std::string_view args = "{}",
                    const DesktopCommandTable& table = desktop_commands()) {
    // The mirror of `ok`: an unexpected success is recorded as a failure and gives an empty
    // string, so `error()` is not read from a result that holds a value.
    auto outcome = call(name, args, table);
    EXPECT_TRUE(outcome.has_value()) << name;
    if (!outcome) return {};
    EXPECT_FALSE(outcome->has_value()) << name;
    return outcome->has_value() ? std::string() : outcome->error();
  }
};

TEST_F(Dispatcher, HoldsTheGameSlotAndHostingCommands) {
  // An exact count, so adding or removing a command has to be matched here.
  EXPECT_EQ(desktop_commands().rows().size(), 32u);
  for (std::string_view name : {"new_game", "get_state", "country_templates", "save_game", "load_game", "list_saves",
                                "start_host", "stop_host", "host_status"}) {
    EXPECT_NE(desktop_commands().find(name), nullptr) << name;
  }
}

TEST_F(Dispatcher, LeavesUnknownNamesToTheWindow) {
  // Lookup is by exact spelling: other case, a trailing space, a bare prefix and the empty name
  // all give no answer, which is different from an error sentence.
  for (std::string_view name : {"getState", "Get_State", "get_state ", "GET_STATE", "", "Start_host", "save"}) {
    EXPECT_FALSE(call(name).has_value()) << name;
  }
}

TEST_F(Dispatcher, RefusesBadArgumentsBeforeAnyGameCode) {
  struct ArgCase {
    std::string_view command;
    std::string_view args;
    std::string_view error;
  };
  // No game is started, so "No game in progress" shows that the arguments were decoded and the
  // command itself was reached. The pairs sit on the edges: minute 255 passes and 256 does not,
  // fee 9223372036854775808 is one above the largest i64, and wage 4294967296 is one above the
  // largest u32. Where two arguments are wrong, the first one in the command's order is named, as
  // with `off` before `on`, or a missing `team_id` before a mistyped `tactics`.
  const ArgCase cases[] = {
      {"sim_to", R"({"minute":256})",
       "invalid args `minute` for command `sim_to`: invalid value: integer `256`, expected u8"},
      {"sim_to", R"({"minute":-1})",
       "invalid args `minute` for command `sim_to`: invalid value: integer `-1`, expected u8"},
      {"sim_to", R"({"minute":45.0})",
       "invalid args `minute` for command `sim_to`: invalid type: floating point `45.0`, expected u8"},
      {"sim_to", R"({"minute":"45"})",
       R"(invalid args `minute` for command `sim_to`: invalid type: string "45", expected u8)"},
      {"sim_to", R"({"minute":0})", "No game in progress"},
      {"sim_to", R"({"minute":255})", "No game in progress"},
      {"make_sub", R"({"off":1})",
       "invalid args `on` for command `make_sub`: command make_sub missing required key on"},
      {"make_sub", R"({})", "invalid args `off` for command `make_sub`: command make_sub missing required key off"},
      {"make_sub", R"([1,2])", "invalid args `off` for command `make_sub`: command make_sub missing required key off"},
      {"make_offer", R"({"player_id":1,"fee":-5})", "No game in progress"},
      {"make_offer", R"({"player_id":1,"fee":9223372036854775808})",
       "invalid args `fee` for command `make_offer`: invalid value: integer `9223372036854775808`, expected i64"},
      {"offer_renewal", R"({"player_id":1,"years":-1,"wage":0})",
       "invalid args `years` for command `offer_renewal`: invalid value: integer `-1`, expected u32"},
      {"offer_renewal", R"({"player_id":1,"years":1,"wage":4294967296})",
       "invalid args `wage` for command `offer_renewal`: invalid value: integer `4294967296`, expected u32"},
      {"get_match", R"({"match_id":-0})",
       "invalid args `match_id` for command `get_match`: invalid type: floating point `-0.0`, expected u64"},
      {"founder_draft_commit", R"({"picks":[],"auto_build":true})", "No game in progress"},
      {"founder_draft_commit", R"({"picks":["a"],"auto_build":true})",
       R"(invalid args `picks` for command `founder_draft_commit`: invalid type: string "a", expected u64)"},
      {"founder_draft_commit", R"({"picks":[-3],"auto_build":true})",
       "invalid args `picks` for command `founder_draft_commit`: invalid value: integer `-3`, expected u64"},
      {"founder_draft_commit", R"({"picks":{},"auto_build":true})",
       "invalid args `picks` for command `founder_draft_commit`: invalid type: map, expected a sequence"},
      {"set_delegate_training", R"({"delegated":null})",
       "invalid args `delegated` for command `set_delegate_training`: invalid type: null, expected a boolean"},
      {"advance_day", R"({"mode":5})",
       "invalid args `mode` for command `advance_day`: invalid type: integer `5`, expected a string"},
      {"advance_day", R"({"mode":"week","unused":[null]})", "No game in progress"},
      {"new_game", R"({})", "invalid args `opts` for command `new_game`: command new_game missing required key opts"},
      {"new_game", R"({"opts":null})",
       "invalid args `opts` for command `new_game`: invalid type: null, expected struct NewGameOptions"},
      {"new_game", R"({"opts":{"club_name":"A","difficulty":"easy"}})",
       "invalid args `opts` for command `new_game`: missing field `country`"},
      {"set_tactics", R"({"team_id":1,"tactics":5})",
       "invalid args `tactics` for command `set_tactics`: invalid type: integer `5`, expected struct TacticsInput"},
      {"set_tactics", R"({"tactics":5})",
       "invalid args `team_id` for command `set_tactics`: command set_tactics missing required key team_id"},
      {"save_game", R"({"slot":7})",
       "invalid args `slot` for command `save_game`: invalid type: integer `7`, expected a string"},
      {"load_game", R"({"slot":null})",
       "invalid args `slot` for command `load_game`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.command, c.args), c.error) << c.command << " " << c.args;
}

// Arguments of the right kind for every spec, so that each command gets past decoding.
Json valid_args(std::span<const ArgSpec> specs) {
  // Built from the specs in the table, so a new command needs no arguments written here unless it
  // brings a kind of argument that the default does not suit.
  Json args = Json::object();
  for (const ArgSpec& spec : specs) {
    Json& value = args[std::string(spec.key)];
    switch (spec.type) {
      case ArgType::text:
        value = "x";
        break;
      case ArgType::id_list:
        value = Json::array();
        break;
      case ArgType::flag:
        value = true;
        break;
      case ArgType::new_game_options:
        // An array gives the options by position: club name, country, difficulty.
        value = Json::array({"A", "B", "easy"});
        break;
      case ArgType::tactics_input:
        value = Json::array({"4-4-2", "balanced", 1, 1, 1, 1});
        break;
      default:
        // The remaining kinds take a number, and 1 lies within the range of each integer type.
        value = 1u;
        break;
    }
  }
  return args;
}

TEST_F(Dispatcher, AnswersNoGameRightAfterStart) {
  // Hosting needs no game either; its commands have tests of their own.
  const std::set<std::string_view> without_game = {"new_game",   "country_templates", "list_saves", "load_game",
                                                   "start_host", "stop_host",         "host_status"};
  // Walks the table itself, so a command added later is checked too, unless it is named in the set
  // above as working without a game.
  for (const auto& row : desktop_commands().rows()) {
    if (without_game.contains(row.name)) continue;
    auto outcome = dispatch_command(desktop_commands(), app, row.name, valid_args(row.args));
    // ASSERT rather than EXPECT, because the next lines dereference the outcome and then read its
    // error.
    ASSERT_TRUE(outcome.has_value()) << row.name;
    ASSERT_FALSE(outcome->has_value()) << row.name;
    EXPECT_EQ(outcome->error(), "No game in progress") << row.name;
  }
  EXPECT_EQ(json::parse(ok("country_templates"))->size(), 4u);
  EXPECT_EQ(ok("list_saves"), "[]");
  // Loading needs no running game, so the refusal is about the slot and not about the missing
  // game.
  EXPECT_EQ(error("load_game", R"({"slot":"nothing here"})"), "No save in slot 'nothing here'");
}

TEST_F(Dispatcher, PlaysSavesAndLoadsAWholeGame) {
  // The reply to `new_game` is the whole state text, the same as `get_state` gives, so later
  // states can be compared as plain strings.
  const std::string started = ok("new_game", new_game_args);
  EXPECT_TRUE(started.starts_with(R"({"version":)")) << started.substr(0, 40);
  EXPECT_EQ(ok("get_state"), started);
  for (int week = 0; week < 3; ++week) ok("advance_day", R"({"mode":"week"})");
  const std::string played = ok("get_state");
  EXPECT_NE(played, started);

  // The summary repeats the slot name as typed, while the file name has the space and the
  // exclamation mark replaced: "Week three!" becomes `Week_three_.vmsave`.
  const std::string summary = ok("save_game", R"({"slot":"Week three!"})");
  EXPECT_TRUE(summary.starts_with(R"({"slot":"Week three!","label":"Harbour Town","club_name":"Harbour Town",)"))
      << summary;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "saves" / "Week_three_.vmsave"));

  // A second game takes the place of the first, so the load below has to bring the played state
  // back from the file and cannot pass on what was still in memory.
  ok("new_game", R"({"opts":["Another Club","Caledonia","hard"]})");
  EXPECT_NE(ok("get_state"), played);
  // The cleaned name finds the same file as the typed one.
  EXPECT_EQ(ok("load_game", R"({"slot":"Week_three_"})"), played);
  EXPECT_EQ(ok("get_state"), played);
  EXPECT_EQ(ok("set_delegate_training", R"({"delegated":true})"), played);

  auto listed = json::parse(ok("list_saves"));
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);
  // The list shows the name taken from the file, not the one typed when saving.
  EXPECT_EQ((*listed)[0]["slot"], "Week_three_");
}

TEST_F(Dispatcher, AFullSavesFolderTakesNoNewSlotButASaveOverOneOfItsSlots) {
  const std::filesystem::path saves = folder.path() / "saves";
  const std::string started = ok("new_game", new_game_args);
  // Filled after the game has started, up to the limit itself, so one more slot would go over it.
  testing_support::fill_saves_folder(saves, save_slot_limit);
  EXPECT_EQ(error("save_game", R"({"slot":"new"})"), testing_support::full_saves_folder_refusal);
  EXPECT_FALSE(std::filesystem::exists(saves / "new.vmsave"));
  // Saving over a slot that is already there adds no file, so the limit does not stop it. The load
  // that follows returns the started game, which shows that the slot's old content was replaced.
  EXPECT_TRUE(ok("save_game", R"({"slot":"kept_0"})").starts_with(R"({"slot":"kept_0",)"));
  EXPECT_EQ(ok("load_game", R"({"slot":"kept_0"})"), started);
}

TEST_F(Dispatcher, KeepsEachInputUpToItsBoundAndRefusesALongerOneChangingNothing) {
  ok("new_game", new_game_args);
  for (const testing_support::KeptInputCase& c : testing_support::kept_input_cases) {
    // An input of exactly the bound must be accepted and appear in the reply; one unit longer must
    // be refused.
    const std::string at_bound = c.input(c.bound);
    EXPECT_NE(ok(c.command, c.args(at_bound)).find(at_bound), std::string::npos) << c.what;
    // Taken after the accepted input, so the comparison below sees only what the refused call did.
    const std::string before = ok("get_state");
    EXPECT_EQ(error(c.command, c.args(c.input(c.bound + 1))), c.refusal) << c.what;
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
    // state texts.
    EXPECT_TRUE(ok("get_state") == before) << c.what << ": the game changed";
  }
}

// Throws while `with` is running the callback on the game, which is what poisons it. Neither text
// returned here is "state poisoned", so a test that sees that sentence knows it came from the
// exception passing out of this function.
Answer<GameView> explode(AppState& app) {
  auto held = app.game->with([](std::optional<GameState>&) -> Answer<GameView> { throw std::runtime_error("boom"); });
  return std::unexpected(held ? "did not throw" : "poisoned already");
}

TEST_F(Dispatcher, AFailingCommandPoisonsTheGameForGoodAndTheProgramGoesOn) {
  // The table is separate but the state is shared, so the damage done through it is seen by the
  // ordinary commands below.
  const DesktopCommandTable with_fault({shell_command<&explode>("explode")});
  EXPECT_EQ(error("explode", "{}", with_fault), "state poisoned");
  // Poisoned is reported before the empty slot, and by every command that takes the lock.
  for (std::string_view name : {"get_state", "start_match", "scouting", "contracts", "upgrade_stadium"}) {
    EXPECT_EQ(error(name), "state poisoned") << name;
  }
  // Starting a new game does not clear the poison, so nothing in this test brings the game back.
  EXPECT_EQ(error("new_game", new_game_args), "state poisoned");
  EXPECT_EQ(error("save_game", R"({"slot":"after"})"), "state poisoned");
  // Country templates and the save list still answer, and an unknown name still gets no answer
  // instead of the poison sentence.
  EXPECT_EQ(json::parse(ok("country_templates"))->size(), 4u);
  EXPECT_EQ(ok("list_saves"), "[]");
  EXPECT_FALSE(call("getState").has_value());
}

// Throws without touching the state, so the game is not held when the exception leaves.
Answer<GameView> fail_outside_the_lock(AppState&) { throw std::runtime_error("no reply"); }

TEST_F(Dispatcher, OnlyTheCallThatPoisonedTheLockIsToldSo) {
  const DesktopCommandTable with_faults(
      {shell_command<&explode>("explode"), shell_command<&fail_outside_the_lock>("fail_outside_the_lock")});
  // The same failing command is called before and after the poisoning and must give the same
  // sentence with the exception's own text. Without the second call, a dispatcher that merely
  // looked at whether the lock is poisoned would pass.
  EXPECT_EQ(error("fail_outside_the_lock", "{}", with_faults), "internal error: no reply");
  EXPECT_EQ(error("explode", "{}", with_faults), "state poisoned");
  EXPECT_EQ(error("fail_outside_the_lock", "{}", with_faults), "internal error: no reply");
  EXPECT_EQ(error("get_state"), "state poisoned");
}

TEST_F(Dispatcher, APoisonedLockRefusesLoadingAndKeepsTheSave) {
  ok("new_game", new_game_args);
  ok("save_game", R"({"slot":"kept"})");
  const DesktopCommandTable with_fault({shell_command<&explode>("explode")});
  EXPECT_EQ(error("explode", "{}", with_fault), "state poisoned");
  EXPECT_EQ(error("load_game", R"({"slot":"kept"})"), "state poisoned");
  // Listing still works and finds the one slot, so the refused load did not remove the file.
  EXPECT_EQ(json::parse(ok("list_saves"))->size(), 1u);
}

// Whom the last call of `note_asker` ran for.
Asker noted_asker;

// Copies the asker while the command runs, as it can no longer be read once the call returns. It
// answers with an error because that needs no game view to be built.
Answer<GameView> note_asker(AppState&) {
  noted_asker = current_asker();
  return std::unexpected(std::string("noted"));
}

// The player sits at the window: every call it makes runs as the window's,
// so that it goes ahead of clients at the reading gates and the game lock.
TEST_F(Dispatcher, RunsEveryCallAsTheWindowsAndOnlyWhileItRuns) {
  const DesktopCommandTable noting({shell_command<&note_asker>("note_asker")});
  EXPECT_EQ(error("note_asker", "{}", noting), "noted");
  EXPECT_TRUE(noted_asker.is_window());
  // Read on the test's own thread after the call, to show that the window's mark is taken off
  // again when the dispatch ends.
  EXPECT_FALSE(current_asker().is_window());
}

}  // namespace
}  // namespace veldmark
