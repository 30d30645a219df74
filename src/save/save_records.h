/*
 * Defines the records that surround a saved game and, for each, a table pairing JSON keys with
 * member pointers. The writer and the measuring code walk the tables of the metadata records, so a
 * member left out of its table is neither written nor counted. For a new save, new_save_metadata
 * fills the versions and world seed, save_metadata_for adds the country seed and label, and
 * write_envelope sets the schema version last.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/codec.h"

namespace veldmark {

// The save schema this build writes and the newest it can read.
inline constexpr std::uint32_t current_save_schema = 1;

// Reserved switches; nothing in the game reads them yet.
struct FeatureFlags {
  bool advanced_contracts_enabled = false;
  bool expanded_attributes_enabled = false;
  bool country_activation_enabled = false;
  bool agent_system_enabled = false;
  bool national_teams_enabled = false;
  bool stadium_modularity_enabled = false;

  bool operator==(const FeatureFlags&) const = default;
};

struct MigrationRecord {
  std::uint32_t from_version = 0;
  std::uint32_t to_version = 0;
  std::string game_version;
  std::uint32_t steps_applied = 0;

  bool operator==(const MigrationRecord&) const = default;
};

struct SaveMetadata {
  // write_envelope overwrites this with current_save_schema, whatever the caller put here.
  std::uint32_t save_schema_version = 0;
  std::string game_version_created;
  std::string last_game_version_loaded;
  std::uint64_t world_seed = 0;
  // save_metadata_for stores exactly one entry, the seed of the game's country.
  std::vector<std::uint64_t> country_generation_seeds;
  FeatureFlags feature_flags;
  // Empty in a new save, which writes it as "[]".
  std::vector<MigrationRecord> migration_history;
  // Text that json::append_string refuses as invalid UTF-8 makes the whole write fail, not just
  // this field.
  std::string label;

  bool operator==(const SaveMetadata&) const = default;
};

// A save file: its metadata, and the game as a JSON value that is decoded
// only after the schema check and the migrations.
struct SaveEnvelope {
  SaveMetadata metadata;
  Json payload;
};

template <>
struct RecordFields<FeatureFlags> {
  static constexpr std::string_view name = "FeatureFlags";
  static const auto& fields() {
    using F = FeatureFlags;
    // The order here is the order in the file, since the writer keeps declaration order for this
    // record. Defaulted entries are written too, so a new save holds six false values. Metadata
    // starts at depth 1 and this record at depth 2, so its keys stand three levels in, after six
    // spaces.
    static const auto table = std::tuple{
        defaulted("advanced_contracts_enabled", &F::advanced_contracts_enabled),
        defaulted("expanded_attributes_enabled", &F::expanded_attributes_enabled),
        defaulted("country_activation_enabled", &F::country_activation_enabled),
        defaulted("agent_system_enabled", &F::agent_system_enabled),
        defaulted("national_teams_enabled", &F::national_teams_enabled),
        defaulted("stadium_modularity_enabled", &F::stadium_modularity_enabled)};
    return table;
  }
};

template <>
struct RecordFields<MigrationRecord> {
  static constexpr std::string_view name = "MigrationRecord";
  static const auto& fields() {
    using M = MigrationRecord;
    static const auto table = std::tuple{
        required("from_version", &M::from_version), required("to_version", &M::to_version),
        required("game_version", &M::game_version), required("steps_applied", &M::steps_applied)};
    return table;
  }
};

template <>
struct RecordFields<SaveMetadata> {
  static constexpr std::string_view name = "SaveMetadata";
  static const auto& fields() {
    using M = SaveMetadata;
    static const auto table = std::tuple{
        required("save_schema_version", &M::save_schema_version),
        required("game_version_created", &M::game_version_created),
        required("last_game_version_loaded", &M::last_game_version_loaded),
        required("world_seed", &M::world_seed),
        defaulted("country_generation_seeds", &M::country_generation_seeds),
        defaulted("feature_flags", &M::feature_flags),
        defaulted("migration_history", &M::migration_history),
        defaulted("label", &M::label)};
    return table;
  }
};

template <>
struct RecordFields<SaveEnvelope> {
  static constexpr std::string_view name = "SaveEnvelope";
  static const auto& fields() {
    // write_envelope spells out these two keys itself and measure_save counts them by hand, so
    // renaming one here means changing both.
    static const auto table = std::tuple{required("metadata", &SaveEnvelope::metadata),
                                         required("payload", &SaveEnvelope::payload)};
    return table;
  }
};

// A metadata for a new save of a game of `version` and `world_seed`.
SaveMetadata new_save_metadata(std::string_view version, std::uint64_t world_seed);

}  // namespace veldmark
