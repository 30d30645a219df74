#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/app_state.h"
#include "desktop/desktop_commands.h"
#include "state/codec.h"

namespace veldmark {

// What the page's call gets: the reply as compact JSON text, or the sentence
// shown to the player.
using CommandOutcome = std::expected<std::string, std::string>;

// Runs one call of the page: nothing for a name the table does not hold (the
// window then answers "Command {name} not found"), otherwise the answer.
// Arguments are decoded before any lock is taken, the reply record is built
// under the game lock and written after it. A command that throws leaves the
// game lock poisoned and the program running.
std::optional<CommandOutcome> dispatch_command(const DesktopCommandTable& table, AppState& app, std::string_view name,
                                               const Json& args);

// dispatch_command over every desktop command.
std::optional<CommandOutcome> invoke_handler(AppState& app, std::string_view name, const Json& args);

}  // namespace veldmark
