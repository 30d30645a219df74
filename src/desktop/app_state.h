#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "net/remote_server.h"
#include "shell/guarded.h"
#include "shell/shared_game.h"

namespace veldmark {

// The one value every desktop command works on, from the set-up step to the
// end of the process. Each lock carries a poisoned mark. The only nesting is
// the host lock, then the saves folder's (while hosting starts); the game
// lock is never held with either.
struct AppState {
  explicit AppState(std::filesystem::path saves) : saves_dir(std::move(saves)) {}

  SharedGame game = make_shared_game();
  // Written once at set-up; commands copy it out with saves_dir_path.
  Guarded<std::filesystem::path> saves_dir;
  // The running server while hosting; empty otherwise.
  Guarded<std::optional<HostHandle>> host;
};

// The per-user data folder: $XDG_DATA_HOME, or ~/.local/share, joined with
// the application identifier; nothing when neither can be found.
std::optional<std::filesystem::path> resolve_data_dir(std::string_view identifier);

// The set-up step: the saves folder inside the data folder (inside "." when
// there is none), made if it can be (a failure only shows when saving), and
// an empty game slot.
AppState setup_app_state(const std::optional<std::filesystem::path>& data_dir);

// A copy of the saves folder's path.
std::filesystem::path saves_dir_path(AppState& app);

}  // namespace veldmark
