#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/parse_error.h"
#include "save/save_error.h"
#include "save/save_records.h"
#include "state/game_state.h"

namespace veldmark {

// The game version this loader records in the metadata it migrates.
inline constexpr std::string_view loader_game_version = "0.1.10";

// What reading a save file may take, its envelope included, in the units of
// json::TextReader's budget: each value once, an array or an object once
// more, each key once, and every 16 bytes of a key or a text once more. The
// save of a game with every list and text at its play limit at once spends
// about 940,000, more than three times the saves of careers of 60 seasons,
// whatever they buy, sign or trade; this stands twice above it. A save is
// read straight into the game's records, which take at most about 25 bytes
// a unit.
inline constexpr std::size_t save_read_budget = 2'000'000;

// What a file may take on the general route, which reads a save that needs
// migrating by building a generic value of the whole file first, at most
// about 90 bytes a unit; a file the straight reading refused is read again
// within it to word its fault. It holds any save a career makes several
// times over.
inline constexpr std::size_t general_read_budget = 800'000;

// The largest file taken for a save. A career's save runs to a few MB (an
// Iberia career's reaches 5 MB within two seasons); this leaves six times
// that, while a few loads and listings at once still hold little memory.
inline constexpr std::size_t save_file_limit = std::size_t{32} << 20;

// The sentence for a file past that budget.
inline constexpr std::string_view too_many_values = "The file holds more than a save can.";

// The sentence for a file whose game, saved again, would make a file past
// the file bound or the budget.
inline constexpr std::string_view too_large_to_save_again =
    "This save cannot be loaded: saved again, its game would make a file too large to load.";

// One schema upgrade: rewrites a payload at `from_version` into `to_version`,
// or says why it cannot.
struct MigrationStep {
  std::uint32_t from_version = 0;
  std::uint32_t to_version = 0;
  std::function<std::expected<Json, std::string>(Json payload, std::uint32_t version)> step;
};

// Where several steps start from one schema, the first listed is used.
using MigrationRegistry = std::vector<MigrationStep>;

struct MigratedSave {
  SaveMetadata metadata;
  Json payload;
  std::uint32_t from_version = 0;
  bool migrated = false;
};

struct MigrationOutcome {
  Json payload;
  std::uint32_t steps = 0;
};

// The envelope read straight from the text; only white space may follow it.
std::expected<SaveEnvelope, json::ParseError> parse_save_envelope(std::string_view text);

std::expected<MigrationOutcome, SaveError> run_migrations(const MigrationRegistry& registry, Json payload,
                                                          std::uint32_t from, std::uint32_t to);

std::expected<MigratedSave, SaveError> migrate_save(SaveEnvelope envelope, const MigrationRegistry& registry,
                                                    std::string_view game_version);

// The game saved in `text`, or the sentence the player sees. The game has no
// migrations registered yet; tests hand in their own registry.
std::expected<GameState, std::string> read_save_text(std::string_view text);
std::expected<GameState, std::string> read_save_text(std::string_view text, const MigrationRegistry& registry);

}  // namespace veldmark
