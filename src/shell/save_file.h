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
// once, counted in the files' bytes: one file at the bound. Decoding a file
// holds a few times its bytes at its height, so large files decode one at a
// time, while real saves, a few MB each, still decode many side by side.
inline constexpr std::size_t save_reading_budget_bytes = save_file_limit;

// The budget of `save_reading_budget_bytes` that every load and listing of
// this process reads through.
ByteBudget& save_reading_budget();

// A save file's bytes, which file in which state they were read from, and
// the share of the budget they were read under: a caller keeps the whole
// until it has done with what it decoded from them.
struct SaveFile {
  FileIdentity identity;
  std::string bytes;
  ByteBudget::Share share;
};

// Reads the file at `path`, following links. The file is opened without
// waiting for a writer and judged by what was opened, not by its name, so a
// file swapped in between cannot slip through; its size is judged, and held
// from `budget`, before anything is read. No more than that size is read: a
// file that grows meanwhile is read as large as it was judged, as a save that
// another program is still writing.
std::expected<SaveFile, SaveFileRefusal> read_save_file(const std::filesystem::path& path, ByteBudget& budget);

}  // namespace veldmark
