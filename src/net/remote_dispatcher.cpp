/*
 * Runs a browser's command by its name. The name is sought first among the few commands with their
 * own steps, then among the game commands passed in, whose arguments are read leniently before the
 * entry runs; a name found in neither gets an error text. Failures come back as the error of the
 * Answer, and answer_throws wraps the whole run so that a throw becomes an answer too.
 */
#include "net/remote_dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/command_table.h"
#include "net/lenient_args.h"
#include "shell/game_access.h"
#include "shell/save_slots.h"

namespace veldmark {

namespace fs = std::filesystem;

namespace {

// Moves the record into a Reply, or the error text along unchanged, so that calls with different
// record types end in one return type.
template <class Record>
Answer<Reply> as_reply(Answer<Record> answer) {
  if (!answer) return std::unexpected(std::move(answer.error()));
  return Reply(std::move(*answer));
}

// The world is built before the lock is taken, which is held only to swap
// the new game in.
Answer<Reply> new_game(GameSlot& game, const fs::path&, const Json& args) {
  // The command table must keep a `new_game` entry whose first argument is read as NewGameOptions:
  // the lookup is dereferenced unchecked, and the first value is taken as that type.
  auto read = read_lenient_args(find_command("new_game")->args, args);
  if (!read) return std::unexpected(std::move(read.error()));
  return as_reply(start_new_game(game, std::get<NewGameOptions>(read->front())));
}

Answer<Reply> save_game(GameSlot& game, const fs::path& saves_dir, const Json& args) {
  return as_reply(save_game_slot(game, saves_dir, arg_str(args, "slot", "quicksave")));
}

Answer<Reply> load_game(GameSlot& game, const fs::path& saves_dir, const Json& args) {
  // There is no default slot here: an absent one is passed on as an empty name, where saving falls
  // back to "quicksave".
  return as_reply(load_game_slot(game, saves_dir, arg_str(args, "slot")));
}

Answer<Reply> list_saves(GameSlot&, const fs::path& saves_dir, const Json&) {
  return Reply(list_save_slots(saves_dir));
}

// The commands that do not run one table operation under the game lock.
using OwnSteps = Answer<Reply> (*)(GameSlot&, const fs::path&, const Json&);
constexpr std::pair<std::string_view, OwnSteps> commands_with_own_steps[] = {
    {"new_game", &new_game},
    {"save_game", &save_game},
    {"load_game", &load_game},
    {"list_saves", &list_saves},
};

Answer<Reply> run_command(std::span<const CommandEntry> game_commands, GameSlot& game, const fs::path& saves_dir,
                          std::string_view command, const Json& args) {
  // These names win: "new_game" ends here even when `game_commands` lists it too.
  for (const auto& [name, steps] : commands_with_own_steps) {
    if (name == command) return steps(game, saves_dir, args);
  }
  auto entry = std::ranges::find(game_commands, command, &CommandEntry::name);
  if (entry == game_commands.end()) return std::unexpected(fmt::format("Unknown command '{}'", command));
  auto values = read_lenient_args(entry->args, args);
  if (!values) return std::unexpected(std::move(values.error()));
  return run_table_entry(game, *entry, *values);
}

}  // namespace

Answer<Reply> dispatch_remote_command(std::span<const CommandEntry> game_commands, GameSlot& game,
                                      const fs::path& saves_dir, std::string_view command, const Json& args) {
  return answer_throws(game, [&] { return run_command(game_commands, game, saves_dir, command, args); });
}

Answer<Reply> dispatch_remote_command(GameSlot& game, const fs::path& saves_dir, std::string_view command,
                                      const Json& args) {
  return dispatch_remote_command(command_table(), game, saves_dir, command, args);
}

}  // namespace veldmark
