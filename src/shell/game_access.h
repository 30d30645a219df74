#pragma once

// The ways a command meets the game slot: working on the running game under
// its lock, or putting a whole new game into the slot. A poisoned lock is
// reported before an empty slot. Long work (building a world, reading a
// save, building its view) happens before the lock is taken.

#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/command_table.h"
#include "api/game_commands.h"
#include "rules/new_game_options.h"
#include "shell/shared_game.h"

namespace veldmark {

inline constexpr std::string_view state_poisoned_text = "state poisoned";
inline constexpr std::string_view no_game_text = "No game in progress";

// Runs `use` on the running game while holding the lock and answers what it
// answered: an std::expected whose error is the player's sentence.
template <class Use>
auto with_running_game(GameSlot& slot, Use&& use) -> std::invoke_result_t<Use, GameState&> {
  using Result = std::invoke_result_t<Use, GameState&>;
  auto held = slot.with([&](std::optional<GameState>& game) -> Result {
    if (!game) return std::unexpected(std::string(no_game_text));
    return std::forward<Use>(use)(*game);
  });
  if (!held) return std::unexpected(std::string(state_poisoned_text));
  return std::move(*held);
}

// Runs one entry of the command table with its decoded arguments: under the
// game lock when it works on the game, and with no game and no lock when it
// never looks at one.
Answer<Reply> run_table_entry(GameSlot& slot, const CommandEntry& entry, std::span<ArgValue> args);

// Puts `game` in the slot in place of whatever it held; a poisoned lock
// keeps the old content and drops `game`.
inline std::expected<void, std::string> replace_game(GameSlot& slot, GameState game) {
  auto held = slot.with([&](std::optional<GameState>& current) { current = std::move(game); });
  if (!held) return std::unexpected(std::string(state_poisoned_text));
  return {};
}

// Builds the new world and its view, then puts it in the slot.
Answer<GameView> start_new_game(GameSlot& slot, const NewGameOptions& options);

// The answer to a command call that threw. A throw that poisoned the game
// lock may have left the game half changed, which "state poisoned" says; any
// other throw (outside the lock, or after an earlier call poisoned it) is
// told as it is.
std::string thrown_call_text(const GameSlot& slot, bool poisoned_before, std::string_view what);

// Runs one command call of a dispatcher and answers what it answered, or,
// when it threw, the sentence for that throw.
template <class Call>
auto answer_throws(GameSlot& slot, Call&& call) -> std::invoke_result_t<Call> {
  const bool poisoned_before = slot.poisoned();
  try {
    return std::forward<Call>(call)();
  } catch (const std::exception& failure) {
    return std::unexpected(thrown_call_text(slot, poisoned_before, failure.what()));
  } catch (...) {
    return std::unexpected(thrown_call_text(slot, poisoned_before, "unknown failure"));
  }
}

}  // namespace veldmark
