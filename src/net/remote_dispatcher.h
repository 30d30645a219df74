#pragma once

// The commands a browser sends to "/rpc": the game commands of the command
// table with their arguments read leniently, plus saving, loading and
// listing saves. Hosting is not among them: only the desktop window starts
// and stops it.

#include <filesystem>
#include <span>
#include <string_view>

#include "api/command_table.h"
#include "api/game_commands.h"
#include "api/reply.h"
#include "shell/shared_game.h"
#include "state/codec.h"

namespace veldmark {

// Runs one command on the shared game. Arguments are read before any lock
// is taken; the lock is held only while the game is read or changed and the
// reply record built. A command that throws answers "state poisoned" when
// that very call poisoned the game lock, and "internal error: …" otherwise.
// `game_commands` are the commands of the command table that it answers,
// beside saving, loading and listing saves.
Answer<Reply> dispatch_remote_command(std::span<const CommandEntry> game_commands, GameSlot& game,
                                      const std::filesystem::path& saves_dir, std::string_view command,
                                      const Json& args);

// dispatch_remote_command over every game command of the command table.
Answer<Reply> dispatch_remote_command(GameSlot& game, const std::filesystem::path& saves_dir,
                                      std::string_view command, const Json& args);

}  // namespace veldmark
