#pragma once

// The commands a browser sends to "/rpc": the game commands of the command
// table with their arguments read leniently, plus saving, loading and
// listing saves. Hosting is not among them: only the desktop window starts
// and stops it.

#include <filesystem>
#include <string_view>

#include "api/game_commands.h"
#include "api/reply.h"
#include "shell/shared_game.h"
#include "state/codec.h"

namespace veldmark {

// Runs one command on the shared game. Arguments are read before any lock
// is taken; the lock is held only while the game is read or changed and the
// reply record built.
Answer<Reply> dispatch_remote_command(GameSlot& game, const std::filesystem::path& saves_dir,
                                      std::string_view command, const Json& args);

}  // namespace veldmark
