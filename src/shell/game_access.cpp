/*
 * Starts new games and runs table commands on the slot. Building needs no lock; only the final
 * swap or a game-using handler holds it. Poisoning becomes error text.
 */
#include "shell/game_access.h"

#include <fmt/format.h>

#include "api/build_game_view.h"
#include "rules/new_game.h"

namespace veldmark {

Answer<GameView> start_new_game(GameSlot& slot, const NewGameOptions& options) {
  auto game = requested_new_game(options);
  if (!game) return std::unexpected(std::move(game.error()));
  // Must come before the swap, which moves the game away.
  GameView view = build_game_view(*game);
  if (auto replaced = replace_game(slot, std::move(*game)); !replaced)
    return std::unexpected(std::move(replaced.error()));
  return view;
}

Answer<Reply> run_table_entry(GameSlot& slot, const CommandEntry& entry, std::span<ArgValue> args) {
  if (!entry.needs_game) {
    std::optional<GameState> no_game;
    return entry.handler(no_game, args);
  }
  auto held = slot.with([&](std::optional<GameState>& game) { return entry.handler(game, args); });
  if (!held) return std::unexpected(std::string(state_poisoned_text));
  return std::move(*held);
}

std::string thrown_call_text(const GameSlot& slot, bool poisoned_before, std::string_view what) {
  // A lock poisoned before the call may carry this thread's mark from an earlier throw, so the
  // mark alone proves nothing.
  if (!poisoned_before && slot.poisoned_by_this_thread()) return std::string(state_poisoned_text);
  return fmt::format("internal error: {}", what);
}

}  // namespace veldmark
