#pragma once

// Games kept as files in named save slots inside one saves folder. Both the
// desktop and the remote dispatcher save, load and list through these.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "api/game_commands.h"
#include "api/reply_views.h"
#include "shell/shared_game.h"

namespace veldmark {

// The most slots the saves folder keeps. A player names each slot by hand
// and keeps a few dozen at most, saving over old ones; the bound stops a
// client that saves under ever new names from filling the disk. It holds
// the folder to a few GB at the largest save a game reaches, and the
// listing, which lists no more saves than this whatever other programs
// leave in the folder, to a few seconds and a reply of a bounded size.
inline constexpr std::size_t save_slot_limit = 500;

// The slot's file: its sanitised name with ".vmsave", always directly inside
// the saves folder.
std::filesystem::path save_slot_path(const std::filesystem::path& saves_dir, std::string_view slot);

// Ascending by slot, comparing bytes, shorter first on a common prefix;
// equal slots keep their order.
void sort_save_summaries(std::vector<SaveSlotSummary>& summaries);

// The system's sentence for a file-system failure, "{message} (os error {code})".
std::string io_error_text(const std::error_code& error);

// Writes the running game to the slot's file. The file is replaced in one
// step, so a failed write leaves the previous save whole. The temporary
// files that saves cut short by a crash left in the folder go on the way.
// A save over a slot that has a file always goes ahead; one that would add
// a slot to a folder that holds `save_slot_limit` of them is refused and
// writes nothing. Saves that add a slot run one at a time in this process,
// so that two cannot both find room for one; another program saving into
// the same folder at once is not held back. A game that play has grown past
// what a save can keep is refused before anything is written.
Answer<SaveSlotSummary> save_game_slot(GameSlot& game, const std::filesystem::path& saves_dir, std::string_view slot);

// Reads the slot's file and puts its game in place of the running one. A
// slot whose file is no regular file answers as an empty one; a file larger
// than `save_file_limit` is refused before it is read. The file is read
// under the budget that every load and listing of the process shares.
Answer<GameView> load_game_slot(GameSlot& game, const std::filesystem::path& saves_dir, std::string_view slot);

// The summaries of the readable saves in the folder, sorted, at most
// `save_slot_limit` of them: the first in that order when the folder holds
// more. Files that cannot be read or loaded are left out. A file that is
// still the one last listed, by its inode, size, modification time and
// change time, is not decoded again, nor one that a listing running at the
// same time decodes now; the others are decoded side by side, on as many
// threads as the machine has, and every load and listing of the process
// reads its files under one budget.
std::vector<SaveSlotSummary> list_save_slots(const std::filesystem::path& saves_dir);

// The same, decoding at most `threads` files at once.
std::vector<SaveSlotSummary> list_save_slots(const std::filesystem::path& saves_dir, unsigned threads);

}  // namespace veldmark
