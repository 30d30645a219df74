#include "desktop/dispatcher.h"

#include <exception>

#include <fmt/format.h>

#include "desktop/strict_args.h"
#include "shell/game_access.h"

namespace veldmark {

namespace {

Answer<Reply> run_game_command(const CommandEntry& entry, AppState& app, std::span<ArgValue> args) {
  if (!entry.needs_game) {
    // Such a command never looks at the game, so it takes no lock.
    std::optional<GameState> no_game;
    return entry.handler(no_game, args);
  }
  auto held = app.game->with([&](std::optional<GameState>& slot) { return entry.handler(slot, args); });
  if (!held) return std::unexpected(std::string(state_poisoned_text));
  return std::move(*held);
}

// The answer to a call that threw. A throw that poisoned the game lock may
// have left the game half changed, which that sentence says; any other throw
// (outside the lock, or after it was poisoned by an earlier call) is told as
// it is.
std::string failure_text(AppState& app, bool poisoned_before, std::string_view what) {
  if (!poisoned_before && app.game->poisoned_by_this_thread()) return std::string(state_poisoned_text);
  return fmt::format("internal error: {}", what);
}

Answer<Reply> run_row(const DesktopCommandTable::Row& row, AppState& app, std::span<ArgValue> args) {
  if (row.shell != nullptr) return row.shell->handler(app, args);
  return run_game_command(*row.game, app, args);
}

}  // namespace

std::optional<CommandOutcome> dispatch_command(const DesktopCommandTable& table, AppState& app, std::string_view name,
                                               const Json& args) {
  const DesktopCommandTable::Row* row = table.find(name);
  if (row == nullptr) return std::nullopt;
  auto values = decode_strict_args(name, row->args, args);
  if (!values) return std::unexpected(std::move(values.error()));
  const bool poisoned_before = app.game->poisoned();
  try {
    auto reply = run_row(*row, app, *values);
    if (!reply) return std::unexpected(std::move(reply.error()));
    return reply_text(*reply);
  } catch (const std::exception& failure) {
    return std::unexpected(failure_text(app, poisoned_before, failure.what()));
  } catch (...) {
    return std::unexpected(failure_text(app, poisoned_before, "unknown failure"));
  }
}

std::optional<CommandOutcome> invoke_handler(AppState& app, std::string_view name, const Json& args) {
  return dispatch_command(desktop_commands(), app, name, args);
}

}  // namespace veldmark
