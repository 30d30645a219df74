#pragma once

// The desktop's own commands, beside the game commands in one table: the
// new game (whose world is built before the game lock is taken), the save
// slots in the saves folder, and hosting (host_commands.h).

#include <string_view>
#include <vector>

#include "api/command_table.h"
#include "desktop/app_state.h"

namespace veldmark {

Answer<GameView> new_game(AppState& app, const NewGameOptions& opts);
Answer<SaveSlotSummary> save_game(AppState& app, std::string_view slot);
Answer<GameView> load_game(AppState& app, std::string_view slot);
Answer<std::vector<SaveSlotSummary>> list_saves(AppState& app);

using DesktopCommandTable = ShellCommandTable<AppState>;

// Every command the page can call.
const DesktopCommandTable& desktop_commands();

}  // namespace veldmark
