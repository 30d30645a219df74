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
#include "shell/save_summary_cache.h"

namespace veldmark {

enum class SaveFileRefusal {
  // Missing, unreadable, or anything but a regular file.
  unreadable,
  // Larger than `save_file_limit`, when opened or while it was read.
  too_large,
};

// A save file's bytes, and which file in which state they were read from.
struct SaveFile {
  FileIdentity identity;
  std::string bytes;
};

// Reads the file at `path`, following links. The file is opened without
// waiting for a writer and judged by what was opened, not by its name, so a
// file swapped in between cannot slip through; its size is judged before
// anything is read, and no more than the limit is ever read.
std::expected<SaveFile, SaveFileRefusal> read_save_file(const std::filesystem::path& path);

}  // namespace veldmark
