#pragma once

// Reading one file of the saves folder. The folder may hold anything under a
// save's name, put there by hand or by another program: a pipe that no one
// writes, a link to a device that never ends, a file of any size, a few MB
// that decode to many times their size. Loading and listing both read
// through this, so neither can be made to wait forever or to fill the memory.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "save/save_loader.h"
#include "shell/byte_budget.h"

namespace veldmark {

enum class SaveFileRefusal {
  // Missing, unreadable, or anything but a regular file.
  unreadable,
  // Larger than `save_file_limit`.
  too_large,
  // Decoding it built more than the whole reading budget.
  builds_too_much,
};

// What all the loads and listings of this process may hold at once of the
// files they read and of what decoding them builds, counted as the allocator
// hands it out: room for eight late-career saves of 5 MB side by side, so
// that a listing's threads all decode at once, and for what the allocator
// keeps beside it, within the 128 MB that one listing of any folder may cost.
inline constexpr std::size_t save_reading_budget_bytes = std::size_t{96} << 20;

// The budget that every load and listing of this process reads through.
ByteBudget& save_reading_budget();

// Reads the file at `path`, following links, and hands its bytes to
// `decode`. The file is opened without waiting for a writer and judged by
// what was opened, not by its name, so a file swapped in between cannot
// slip through; its size is judged before anything is read, and no more
// than that size is read: a file that grows meanwhile is read as large as
// it was judged, as a save that another program is still writing.
//
// Reading and decoding run under a memory account, admitted by a share of
// `budget` that a save of the game's own making fits, and growing from it
// while it has room. Decoding that finds no more room stops, and what it
// built goes (`discard` lets go of what `decode` kept); the file is then
// read again alone, with the whole budget, and refused past that. What the
// reading built comes from the account's pool and goes back whole as the
// reading ends; what `decode` kept keeps its chunks until it is freed.
std::expected<void, SaveFileRefusal> read_save_file(const std::filesystem::path& path, ByteBudget& budget,
                                                    const std::function<void(std::string_view bytes)>& decode,
                                                    const std::function<void()>& discard);

// The same, answering what `decode` made of the bytes.
template <class Decoded, class Decode>
std::expected<Decoded, SaveFileRefusal> read_save_file(const std::filesystem::path& path, ByteBudget& budget,
                                                       const Decode& decode) {
  std::optional<Decoded> decoded;
  const auto read = read_save_file(
      path, budget, [&](std::string_view bytes) { decoded.emplace(decode(bytes)); }, [&] { decoded.reset(); });
  if (!read) return std::unexpected(read.error());
  return std::move(*decoded);
}

}  // namespace veldmark
