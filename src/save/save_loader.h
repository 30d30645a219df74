#pragma once

#include <cstdint>
#include <expected>
#include <functional>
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

// The most values a save file may hold, its envelope included, each array
// and object counted twice (json::TextReader). Reading stops past the limit,
// so that a file of a few bytes per value, each of which takes up to a
// hundred bytes built, costs at most about 64 MB beside its text.
inline constexpr std::size_t save_value_limit = 600'000;

// The sentence for a file past that limit.
inline constexpr std::string_view too_many_values = "The file holds more than a save can.";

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
