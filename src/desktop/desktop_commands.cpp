/*
 * Binds the desktop's own commands to the shared game and the saves folder, and lists them with
 * the hosting commands in one table. Each command is a thin wrapper that passes the state on to
 * the shell's functions.
 */
#include "desktop/desktop_commands.h"

#include "desktop/host_commands.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"

namespace veldmark {

namespace {

using Keys1 = std::array<std::string_view, 1>;

}  // namespace

Answer<GameView> new_game(AppState& app, const NewGameOptions& opts) { return start_new_game(*app.game, opts); }

Answer<SaveSlotSummary> save_game(AppState& app, std::string_view slot) {
  // The folder's path is copied out first, so its lock is already released when the save begins.
  return save_game_slot(*app.game, saves_dir_path(app), slot);
}

Answer<GameView> load_game(AppState& app, std::string_view slot) {
  return load_game_slot(*app.game, saves_dir_path(app), slot);
}

Answer<std::vector<SaveSlotSummary>> list_saves(AppState& app) { return list_save_slots(saves_dir_path(app)); }

const DesktopCommandTable& desktop_commands() {
  // Built on the first call and shared afterwards. The keys name the arguments that follow the
  // state.
  static const DesktopCommandTable table({
      shell_command<&new_game>("new_game", Keys1{"opts"}),
      shell_command<&save_game>("save_game", Keys1{"slot"}),
      shell_command<&load_game>("load_game", Keys1{"slot"}),
      shell_command<&list_saves>("list_saves"),
      shell_command<&start_host>("start_host", Keys1{"port"}),
      shell_command<&stop_host>("stop_host"),
      shell_command<&host_status>("host_status"),
  });
  return table;
}

}  // namespace veldmark
