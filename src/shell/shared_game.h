#pragma once

#include <memory>
#include <optional>

#include "shell/guarded.h"
#include "shell/turn_lock.h"
#include "state/game_state.h"

namespace veldmark {

// The one game slot that every command works on. The desktop window holds
// one handle for the whole run; while hosting, the remote server's workers
// hold copies, so the slot lives until the last handle is dropped. Its lock
// is taken in turns by asker.
using GameSlot = Guarded<std::optional<GameState>, TurnLock>;
using SharedGame = std::shared_ptr<GameSlot>;

inline SharedGame make_shared_game() { return std::make_shared<GameSlot>(); }

}  // namespace veldmark
