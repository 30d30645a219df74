/*
 * Carries a call from the page to its command: finds the row by name, decodes the arguments, runs
 * the row and writes the reply as text. Failures come back as error text.
 */
#include "desktop/dispatcher.h"

#include "desktop/strict_args.h"
#include "shell/asker.h"
#include "shell/game_access.h"

namespace veldmark {

namespace {

Answer<Reply> run_row(const DesktopCommandTable::Row& row, AppState& app, std::span<ArgValue> args) {
  // A row with a shell handler gets the whole desktop state; otherwise its game entry must be set,
  // as it is dereferenced unchecked.
  if (row.shell != nullptr) return row.shell->handler(app, args);
  return run_table_entry(*app.game, *row.game, args);
}

}  // namespace

std::optional<CommandOutcome> dispatch_command(const DesktopCommandTable& table, AppState& app, std::string_view name,
                                               const Json& args) {
  // The player sits at the window: its calls go ahead at every shared gate.
  const AskingFor asking(Asker::window());
  const DesktopCommandTable::Row* row = table.find(name);
  // Kept apart from an error, so the caller can tell an unknown name from a failed command.
  if (row == nullptr) return std::nullopt;
  auto values = decode_strict_args(name, row->args, args);
  if (!values) return std::unexpected(std::move(values.error()));
  return answer_throws(*app.game, [&]() -> CommandOutcome {
    auto reply = run_row(*row, app, *values);
    if (!reply) return std::unexpected(std::move(reply.error()));
    return reply_text(*reply);
  });
}

std::optional<CommandOutcome> invoke_handler(AppState& app, std::string_view name, const Json& args) {
  return dispatch_command(desktop_commands(), app, name, args);
}

}  // namespace veldmark
