#include "save/save_loader.h"

#include <algorithm>
#include <fmt/format.h>

#include "json/syntax_messages.h"
#include "save/load_bounds.h"
#include "save/record_text_reader.h"
#include "save/save_capacity.h"
#include "state/game_state_codec.h"
#include "state/state_helpers.h"

namespace veldmark {

namespace {

// The game of a save, read as the general route decodes it from its
// generic value, so that the two name the same fault; or that fault, with
// the game read past.
struct GamePayload {
  GameState game;
  std::optional<json::ParseError> fault;
};

// A save's envelope with its payload read as `Payload`.
template <class Payload>
struct EnvelopeOf {
  SaveMetadata metadata;
  Payload payload;
};

// A save of the current schema with its game as a record.
using CurrentSave = EnvelopeOf<GamePayload>;
// The envelope as the general route reads it, its payload read past.
using EnvelopeAround = EnvelopeOf<SkippedValue>;

}  // namespace

template <>
std::expected<GamePayload, json::ParseError> value_from_text<GamePayload>(json::TextReader& reader) {
  const bool array_form = reader.peek_token() == '[';
  const json::TextReader::Mark start = reader.mark();
  reader.read_records_as_generic(true);
  auto game = value_from_text<GameState>(reader);
  reader.read_records_as_generic(false);
  if (game) return GamePayload{std::move(*game), std::nullopt};
  if (reader.text_failed()) return std::unexpected(std::move(game.error()));
  // The general route reads the whole envelope before it decodes the game,
  // so reading goes on past the game. Read as an object, the game has been
  // read to its end; in its array form it stops at its first fault.
  if (array_form) {
    reader.rewind(start);
    if (auto skipped = reader.skip_value(); !skipped) return std::unexpected(std::move(skipped.error()));
  }
  return GamePayload{GameState{}, std::move(game.error())};
}

template <class Payload>
struct RecordFields<EnvelopeOf<Payload>> {
  static constexpr std::string_view name = RecordFields<SaveEnvelope>::name;
  static const auto& fields() {
    static const auto table = std::tuple{required("metadata", &EnvelopeOf<Payload>::metadata),
                                         required("payload", &EnvelopeOf<Payload>::payload)};
    return table;
  }
};

namespace {

bool past_budget(const json::ParseError& error) { return error.message == json::syntax::budget_exceeded; }

// Whether the whole text reads within the general route's budget, building
// nothing. That route builds all that it reads and spends the same budget on
// it, so a file past the budget is refused before the route builds any of it.
bool within_general_budget(std::string_view text) {
  json::TextReader reader(text, general_read_budget);
  const auto skipped = reader.skip_value();
  return skipped || !past_budget(skipped.error());
}

// What reading a save straight found: its game, or where reading stopped.
struct StraightReading {
  std::expected<GameState, json::ParseError> game;
  // Whether the whole file was read, to a fault of the game alone, and what
  // that spent of the budget.
  bool read_through = false;
  std::size_t spent = 0;
};

// The game of a save of the current schema, read straight from the text; for
// any other save, and for any fault, where reading stopped, or no position
// at all.
StraightReading read_current_save(std::string_view text) {
  json::TextReader reader(text, save_read_budget);
  auto save = value_from_text<CurrentSave>(reader);
  if (!save) return {std::unexpected(std::move(save.error()))};
  if (auto end = reader.finish(); !end) return {std::unexpected(std::move(end.error()))};
  if (save->metadata.save_schema_version != current_save_schema) return {std::unexpected(json::ParseError{})};
  if (save->payload.fault) {
    return {std::unexpected(std::move(*save->payload.fault)), true, save_read_budget - reader.mark().budget_left};
  }
  return {std::move(save->payload.game)};
}

// The record that `text` holds whole, read within `budget`; only white
// space may follow it. A fault is located, as its words name its place.
template <class Record>
std::expected<Record, json::ParseError> read_whole(std::string_view text, std::size_t budget) {
  json::TextReader reader(text, budget);
  auto record = value_from_text<Record>(reader);
  if (!record) return std::unexpected(json::locate(std::move(record.error()), text));
  if (auto end = reader.finish(); !end) return std::unexpected(json::locate(std::move(end.error()), text));
  return record;
}

}  // namespace

std::expected<SaveEnvelope, json::ParseError> parse_save_envelope(std::string_view text) {
  return read_whole<SaveEnvelope>(text, general_read_budget);
}

std::expected<MigrationOutcome, SaveError> run_migrations(const MigrationRegistry& registry, Json payload,
                                                          std::uint32_t from, std::uint32_t to) {
  if (from > to) return std::unexpected(NewerSchema{from, to});
  std::uint32_t current = from;
  std::uint32_t steps = 0;
  while (current < to) {
    auto entry = std::find_if(registry.begin(), registry.end(),
                              [&](const MigrationStep& step) { return step.from_version == current; });
    if (entry == registry.end()) return std::unexpected(NoMigration{current, to});
    auto rewritten = entry->step(std::move(payload), current);
    if (!rewritten) {
      return std::unexpected(MigrationFailed{entry->from_version, entry->to_version, std::move(rewritten.error())});
    }
    payload = std::move(*rewritten);
    current = entry->to_version;
    ++steps;
  }
  return MigrationOutcome{std::move(payload), steps};
}

std::expected<MigratedSave, SaveError> migrate_save(SaveEnvelope envelope, const MigrationRegistry& registry,
                                                    std::string_view game_version) {
  SaveMetadata metadata = std::move(envelope.metadata);
  const std::uint32_t stored = metadata.save_schema_version;
  if (stored > current_save_schema) return std::unexpected(NewerSchema{stored, current_save_schema});
  auto outcome = run_migrations(registry, std::move(envelope.payload), stored, current_save_schema);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  const bool migrated = stored != current_save_schema;
  if (migrated) {
    metadata.migration_history.push_back(
        MigrationRecord{stored, current_save_schema, std::string(game_version), outcome->steps});
    metadata.save_schema_version = current_save_schema;
  }
  metadata.last_game_version_loaded = std::string(game_version);
  return MigratedSave{std::move(metadata), std::move(outcome->payload), stored, migrated};
}

namespace {

// The game saved in `text`, whatever it holds, or the sentence of its fault.
std::expected<GameState, std::string> decode_save_text(std::string_view text, const MigrationRegistry& registry) {
  // Nearly every save is of the current schema and sound; it is read without
  // building a generic value of the game. The general route reads a save
  // that needs migrating, and its words are those of every refusal.
  auto direct = read_current_save(text);
  if (direct.game) return std::move(*direct.game);
  const json::ParseError fault = json::worded(std::move(direct.game.error()));
  if (past_budget(fault)) return std::unexpected(std::string(too_many_values));
  // The general route reads the envelope as this does, refusing a file past
  // its budget before it builds any of it. For a save of the current schema
  // it then decodes the game from a generic value, as the direct reading
  // reads it, and names the same fault: that is told without building the
  // value, which for some files costs many times their reading.
  if (direct.read_through) {
    if (direct.spent > general_read_budget) return std::unexpected(std::string(too_many_values));
    return std::unexpected(fault.message);
  }
  auto around = read_whole<EnvelopeAround>(text, general_read_budget);
  if (!around) {
    if (past_budget(around.error()) || !within_general_budget(text)) {
      return std::unexpected(std::string(too_many_values));
    }
    return std::unexpected(fmt_save_error(SerializationFailure{std::move(around.error())}));
  }
  if (around->metadata.save_schema_version == current_save_schema) return std::unexpected(fault.message);
  auto envelope = parse_save_envelope(text);
  if (!envelope) return std::unexpected(fmt_save_error(SerializationFailure{std::move(envelope.error())}));
  auto migrated = migrate_save(std::move(*envelope), registry, loader_game_version);
  if (!migrated) return std::unexpected(fmt_save_error(migrated.error()));
  auto game = game_state_from_value(migrated->payload);
  if (!game) return std::unexpected(std::move(game.error()));
  if (migrated->migrated) {
    push_inbox(*game, "system", "Save upgraded",
               fmt::format("This club was created in an older version (save schema v{}). It was migrated forward "
                           "and is ready to continue.",
                           migrated->from_version));
  }
  return std::move(*game);
}

// The sentence for a game that a save cannot keep. A file may leave out
// what the game writes back (fields that have a default, white space, the
// longer escapes), so a file that fits can hold a game whose own save does
// not.
std::string load_refusal(const PastSaveCapacity& past) {
  return past.bound ? load_bound_refusal(*past.bound) : std::string(too_large_to_save_again);
}

}  // namespace

std::expected<GameState, std::string> read_save_text(std::string_view text, const MigrationRegistry& registry) {
  auto game = decode_save_text(text, registry);
  if (!game) return game;
  if (auto kept = check_save_capacity(*game); !kept) return std::unexpected(load_refusal(kept.error()));
  return game;
}

std::expected<GameState, std::string> read_save_text(std::string_view text) {
  return read_save_text(text, MigrationRegistry{});
}

}  // namespace veldmark
