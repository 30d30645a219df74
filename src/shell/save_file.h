#pragma once

// Reading one file of the saves folder. The folder may hold anything under a
// save's name, put there by hand or by another program: a pipe that no one
// writes, a link to a device that never ends, a file of any size. Loading and
// listing both read through this, so neither can be made to wait forever or
// to fill the memory.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "save/save_loader.h"
#include "shell/byte_budget.h"
#include "shell/save_summary_cache.h"

namespace veldmark {

enum class SaveFileRefusal {
  // Missing, unreadable, or anything but a regular file.
  unreadable,
  // Larger than `save_file_limit`.
  too_large,
};

// What all the loads and listings of this process may hold of save files at
// once, counted in the files' bytes: enough for the bytes of eight
// late-career saves of 5 MB, so that a listing's threads hold as many as
// decode at once, and the decoding budget alone tells how many run side by
// side. A file past it goes ahead alone.
inline constexpr std::size_t save_reading_budget_bytes = std::size_t{44} << 20;

// What they may build at once while they decode, counted by
// `decoding_memory_bound` or `walked_decoding_memory_bound`: a file of a few
// MB can decode to many times its size, so its bytes alone say little of
// what it holds. Files that build the most decode one at a time, while
// eight late-career saves, bounded by walking them, decode side by side.
// The two together are 120 MiB, so that one listing of any folder stays
// under 128 MB.
inline constexpr std::size_t save_decoding_budget_bytes = std::size_t{76} << 20;

// The budgets of `save_reading_budget_bytes` and `save_decoding_budget_bytes`
// that every load and listing of this process reads and decodes through.
ByteBudget& save_reading_budget();
ByteBudget& save_decoding_budget();

// The two budgets a file is read and decoded under. A file's bytes are held
// from the first before it is read, and what it may build from the second
// once it has been read; each is given back in the reverse order, so that no
// reader waits for bytes while it holds memory.
struct SaveReadingBudgets {
  ByteBudget& bytes;
  ByteBudget& decoding;
};
SaveReadingBudgets save_reading_budgets();

// A save file's bytes, which file in which state they were read from, and
// the shares of the budgets it was read under: a caller keeps the whole
// until it has done with what it decoded from them.
struct SaveFile {
  FileIdentity identity;
  std::string bytes;
  ByteBudget::Share share;
  // Declared after the bytes' share, so that it goes first.
  ByteBudget::Share decoding;
};

// How what decoding a file may build is bounded before it is admitted: by
// the quick count of its bytes, or by walking its structure as well, which
// bounds real saves closely enough that several decode side by side.
enum class DecodingBound { counted, walked };

// Reads the file at `path`, following links. The file is opened without
// waiting for a writer and judged by what was opened, not by its name, so a
// file swapped in between cannot slip through; its size is judged, and held
// from `budget`, before anything is read. No more than that size is read: a
// file that grows meanwhile is read as large as it was judged, as a save that
// another program is still writing. What decoding the bytes may build is
// held from `budgets.decoding`, bounded as `bound` says, before the file is
// handed on.
std::expected<SaveFile, SaveFileRefusal> read_save_file(const std::filesystem::path& path, SaveReadingBudgets budgets,
                                                        DecodingBound bound);

}  // namespace veldmark
