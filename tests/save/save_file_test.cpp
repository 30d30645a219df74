/*
 * Pins the save format from game to text and back: the bytes written, the sentence each refusal
 * gives, and the upgrade of older schemas. Text is built by hand or by write_save_text and then
 * read to one of two depths. parse_save_envelope stops at the metadata and a generic payload,
 * while read_save_text goes on to migrate that payload and decode it into a GameState. Many
 * expected refusals carry exact lines and columns, which follow from how the helpers here lay out
 * their JSON, so a change to a helper moves those numbers even when reading is unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/writer.h"
#include "save/save_loader.h"
#include "save/save_writer.h"
#include "state/game_state_codec.h"
#include "state/sample_game.h"

namespace veldmark {
namespace {

// Sets a few fields and leaves the rest at their defaults, so the golden text also pins those
// defaults, such as the "easy" difficulty. The inbox texts exercise the writer's escaping: the
// dash is kept as plain UTF-8, while the quotes and the line break are escaped.
GameState small_game() {
  GameState game;
  game.version = "0.1.12";
  game.world_seed = 42;
  game.day = 14;
  game.ids.next = 3;
  game.country.name = "Norland";
  game.country.seed = 7;
  // These values are positional: 1 is written as the id and 2 as the club, and the 50 among the
  // four numbers as defensive_line. Reordering the members of Team or Tactics would change what
  // each one means.
  game.teams.push_back(Team{1, 2, TeamLevel::U16, {}, Tactics{"4-3-3", Mentality::Balanced, 55, 50, 55, 55, {}, {}}});
  game.inbox.push_back(InboxItem{14, "Welcome \xe2\x80\x94 \"Norland\"", "Line\none", "welcome"});
  return game;
}

// The order of keys is part of the format. The metadata keeps an order of its own with the schema
// version first, while the payload's keys are sorted at every level, so "club" comes before "id"
// in a team. Empty lists stay on one line and filled ones take a line for each element. A changed
// default or a new written field in the game has to be entered here too.
constexpr std::string_view small_game_file = R"golden({
  "metadata": {
    "save_schema_version": 1,
    "game_version_created": "0.1.12",
    "last_game_version_loaded": "0.1.12",
    "world_seed": 42,
    "country_generation_seeds": [
      7
    ],
    "feature_flags": {
      "advanced_contracts_enabled": false,
      "expanded_attributes_enabled": false,
      "country_activation_enabled": false,
      "agent_system_enabled": false,
      "national_teams_enabled": false,
      "stadium_modularity_enabled": false
    },
    "migration_history": [],
    "label": "Slot (1)"
  },
  "payload": {
    "clubs": [],
    "competitions": [],
    "contracts": [],
    "country": {
      "adjective": "",
      "id": 0,
      "name": "Norland",
      "profile": {
        "average_talent_quality": "VeryLow",
        "club_infrastructure": "VeryLow",
        "coaching_quality": "VeryLow",
        "elite_talent_frequency": "VeryLow",
        "export_culture": "VeryLow",
        "financial_strength": "VeryLow",
        "football_culture": "VeryLow",
        "league_reputation": "VeryLow",
        "physical_bias": "VeryLow",
        "population_scale": "VeryLow",
        "professionalism_bias": "VeryLow",
        "scouting_visibility": "VeryLow",
        "size": "Small",
        "tactical_bias": "VeryLow",
        "technical_bias": "VeryLow",
        "youth_participation": "VeryLow"
      },
      "seed": 7,
      "tier": "Full"
    },
    "day": 14,
    "difficulty": "easy",
    "draft_pool": [],
    "facilities": [],
    "fixtures": [],
    "founder_background": "FormerYouthCoach",
    "founder_budget": 0,
    "founder_draft_available": false,
    "founder_draft_done": false,
    "gateway_competition": null,
    "ids": {
      "next": 3
    },
    "inbox": [
      {
        "body": "Line\none",
        "day": 14,
        "kind": "welcome",
        "title": "Welcome — \"Norland\""
      }
    ],
    "live_match": null,
    "objectives": [],
    "phase": "youth_gateway",
    "player_club": 0,
    "player_team_senior": null,
    "player_team_u14": 0,
    "player_team_u16": 0,
    "players": [],
    "primary_division": null,
    "rng_nonce": 0,
    "scout_reports": [],
    "scouting_pool": [],
    "season_index": 0,
    "stadiums": [],
    "staff": [],
    "standings": [],
    "teams": [
      {
        "club": 2,
        "id": 1,
        "level": "U16",
        "players": [],
        "tactics": {
          "defensive_line": 50,
          "formation": "4-3-3",
          "lineup": [],
          "mentality": "Balanced",
          "positions": [],
          "pressing": 55,
          "tempo": 55,
          "width": 55
        }
      }
    ],
    "training_delegated": false,
    "training_focus": "balanced",
    "transfer_offers": [],
    "u14_competition": null,
    "version": "0.1.12",
    "world_seed": 42
  }
})golden";

// The seed list [7] is taken from the country's seed and the label from the slot name, neither of
// which the game holds as metadata.
TEST(SaveFile, WritesTheGoldenFileByteForByte) {
  auto text = write_save_text(small_game(), "Slot (1)");
  // The streamed error is evaluated only when the assertion fails, so error() is not called on a
  // result that holds a text.
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, small_game_file);
  // The metadata comes before the payload, and the file ends at its closing brace with no newline.
  // Both are stated apart from the golden text so that they still hold if that text is replaced.
  EXPECT_TRUE(text->starts_with("{\n  \"metadata\""));
  EXPECT_NE(text->back(), '\n');
}

TEST(SaveFile, WritingThenReadingGivesTheSameGame) {
  for (const GameState& game : {small_game(), sample_game()}) {
    auto text = write_save_text(game, "any");
    ASSERT_TRUE(text.has_value()) << text.error();
    auto loaded = read_save_text(*text);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(*loaded, game);
    // A load that migrates puts a notice into the inbox. A save already at the current schema must
    // gain none.
    EXPECT_EQ(loaded->inbox.size(), game.inbox.size());
  }
}

// There are two ways to the same file: straight from the records, or through a generic value
// passed to encode_save_json. They must agree byte for byte, including key order and escaping.
TEST(SaveFile, WritingFromTheRecordsMatchesWritingTheGenericValue) {
  for (const GameState& game : {small_game(), sample_game()}) {
    SaveMetadata metadata = new_save_metadata(game.version, game.world_seed);
    // write_save_text fills in the seeds and the label itself, so metadata built by hand needs the
    // same two values before the texts can match.
    metadata.country_generation_seeds = {game.country.seed};
    metadata.label = "same";
    auto from_value = encode_save_json(metadata, game_state_to_value(game));
    auto from_records = write_save_text(game, "same");
    ASSERT_TRUE(from_value.has_value());
    ASSERT_TRUE(from_records.has_value());
    EXPECT_EQ(*from_records, *from_value);
  }
}

TEST(SaveFile, EncodingAlwaysWritesTheCurrentSchema) {
  SaveMetadata metadata = new_save_metadata("9.9", 5);
  // The 7 must not reach the file: encoding puts the current schema, 1, in its place.
  // parse_save_envelope does not migrate, so the number it returns is the one that was written.
  metadata.save_schema_version = 7;
  auto text = encode_save_json(metadata, Json::object());
  ASSERT_TRUE(text.has_value());
  auto envelope = parse_save_envelope(*text);
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->metadata.save_schema_version, 1u);
  EXPECT_EQ(envelope->metadata.game_version_created, "9.9");
  EXPECT_EQ(envelope->metadata.last_game_version_loaded, "9.9");
  EXPECT_TRUE(envelope->metadata.country_generation_seeds.empty());
  EXPECT_EQ(envelope->metadata.feature_flags, FeatureFlags{});
}

TEST(SaveFile, TextThatIsNotUtf8FailsAsAWriterErrorInsteadOfThrowing) {
  GameState game = small_game();
  // The byte 0xff occurs nowhere in valid UTF-8, so this body cannot be written as JSON text. The
  // failure has to come back as an error value, with the game left equal to the copy taken before
  // the attempt.
  game.inbox[0].body = "broken \xff byte";
  const GameState before = game;
  auto text = write_save_text(game, "slot");
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), "serialization error: string is not valid UTF-8");
  EXPECT_EQ(game, before);
}

// A save file around a given metadata and payload text.
std::string envelope_text(std::string_view metadata, std::string_view payload) {
  return "{\"metadata\": " + std::string(metadata) + ",\n\"payload\": " + std::string(payload) + "}";
}

// The compact form has no line breaks and starts directly with its brace. One case below counts on
// the payload filling just one line, and the repeated key test cuts off that first brace.
std::string payload_of_small_game() { return *json::write_compact(game_state_to_value(small_game())); }

// `count` zeros with commas between.
std::string repeated_zeros(std::size_t count) {
  std::string zeros;
  for (std::size_t i = 0; i < count; ++i) zeros += i == 0 ? "0" : ",0";
  return zeros;
}

// The schema is pasted in as raw JSON, so a case can pass -1, 1.5 or a whole list. The four
// metadata fields left out here may be absent from a file.
std::string metadata_with_schema(std::string_view schema) {
  return R"({"save_schema_version": )" + std::string(schema) +
         R"(, "game_version_created": "a", "last_game_version_loaded": "a", "world_seed": 1})";
}

TEST(SaveLoading, RefusesEachFaultWithItsSentence) {
  const std::string payload = payload_of_small_game();
  struct LoadCase {
    std::string text;
    std::string error;
  };
  // Within envelope_text the schema value starts at column 38, after 13 characters of envelope and
  // 24 of metadata. A refused number is placed just past its end: -1 fills columns 38 and 39 and
  // is reported at 40. A refused container is placed at its opening bracket, column 38. Faults of
  // the envelope carry the "serialization error" prefix and a position, while faults found in
  // decoding the payload into a game, such as the missing `version`, carry neither.
  const LoadCase cases[] = {
      {envelope_text(metadata_with_schema("2"), payload),
       "save is schema v2 but this build only supports up to v1; please update Veldmark"},
      {envelope_text(metadata_with_schema("4294967295"), payload),
       "save is schema v4294967295 but this build only supports up to v1; please update Veldmark"},
      {envelope_text(metadata_with_schema("0"), payload), "no migration registered from schema v0 to v1"},
      {envelope_text(metadata_with_schema("-1"), payload),
       "serialization error: invalid value: integer `-1`, expected u32 at line 1 column 40"},
      {envelope_text(metadata_with_schema("1.5"), payload),
       "serialization error: invalid type: floating point `1.5`, expected u32 at line 1 column 41"},
      {"{\"metadata\": " + metadata_with_schema("1") + "}",
       "serialization error: missing field `payload` at line 1 column 119"},
      {"{\"metadata\": " + metadata_with_schema("1") + ",\n \"metadata\": 1, \"payload\": {}}",
       "serialization error: duplicate field `metadata` at line 2 column 12"},
      {envelope_text(metadata_with_schema("1"), payload) + "\n x",
       "serialization error: trailing characters at line 3 column 2"},
      {envelope_text(metadata_with_schema("1"), "null"), "invalid type: null, expected struct GameState"},
      {envelope_text(metadata_with_schema("1"), "{}"), "missing field `version`"},
      {envelope_text(R"({"save_schema_version": 1, "game_version_created": "a", "last_game_version_loaded": "a"})",
                     "{}"),
       "serialization error: missing field `world_seed` at line 1 column 102"},
      {"{\"metadata\": [1, \"a\", \"a\"], \"payload\": {}}",
       "serialization error: invalid length 3, expected struct SaveMetadata with 8 elements at line 1 column 27"},
      {"[" + metadata_with_schema("1") + "]",
       "serialization error: invalid length 1, expected struct SaveEnvelope with 2 elements at line 1 column 107"},
      {"[" + metadata_with_schema("1") + ", {}, 3]",
       "serialization error: invalid length 3, expected fewer elements in array at line 1 column 114"},
      {"", "serialization error: EOF while parsing a value at line 1 column 0"},
      {"{\"metadata\": {,}}", "serialization error: key must be a string at line 1 column 15"},
      {"{\"metadata\": 7}", "serialization error: invalid type: integer `7`, expected struct SaveMetadata at line 1 column 15"},
      {"{\n  \"metadata\": {\n    \"save_schema_version\": 1,\n  }\n}",
       "serialization error: trailing comma at line 4 column 3"},
      // A container where another kind is expected is named by its kind.
      {envelope_text(metadata_with_schema("[1, {}]"), payload),
       "serialization error: invalid type: sequence, expected u32 at line 1 column 38"},
      {envelope_text(R"({"label": {"a": [1]}})", payload),
       "serialization error: invalid type: map, expected a string at line 1 column 24"},
      {envelope_text(R"({"country_generation_seeds": {"a": [1]}})", payload),
       "serialization error: invalid type: map, expected a sequence at line 1 column 43"},
      {envelope_text(metadata_with_schema("1"), "[" + repeated_zeros(save_read_budget) + "]"),
       std::string(too_many_values)},
  };
  for (const auto& c : cases) {
    auto loaded = read_save_text(c.text);
    // This has to be an assertion that ends the test, because calling error() on a result that
    // holds a game is undefined.
    ASSERT_FALSE(loaded.has_value()) << c.text;
    EXPECT_EQ(loaded.error(), c.error) << c.text;
  }
}

TEST(SaveLoading, APayloadThatRepeatsAKeyKeepsItsLaterValue) {
  // The new member goes in front of the payload's own, so 99 is read first and the later 14 must
  // win. The envelope is stricter: a repeated `metadata` key is refused.
  const std::string payload = "{\"day\": 99, " + payload_of_small_game().substr(1);
  auto loaded = read_save_text(envelope_text(metadata_with_schema("1"), payload));
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(*loaded, small_game());
}

TEST(SaveLoading, MetadataTakesDefaultsAndChecksEveryFieldItReads) {
  // An empty payload is enough here, since parsing the envelope does not decode the payload into a
  // game.
  auto envelope = parse_save_envelope(envelope_text(metadata_with_schema("1"), "{}"));
  ASSERT_TRUE(envelope.has_value());
  EXPECT_TRUE(envelope->metadata.country_generation_seeds.empty());
  EXPECT_TRUE(envelope->metadata.migration_history.empty());
  EXPECT_EQ(envelope->metadata.label, "");
  EXPECT_EQ(envelope->payload, Json::object());

  // An unknown flag is skipped whole, nested values included, and the known flag after it is still
  // read. Flags not named stay false.
  auto flags = parse_save_envelope(envelope_text(
      R"({"save_schema_version": 1, "game_version_created": "a", "last_game_version_loaded": "a", "world_seed": 1,)"
      R"( "feature_flags": {"zzz": [1, {}], "agent_system_enabled": true}})",
      "{}"));
  ASSERT_TRUE(flags.has_value());
  EXPECT_TRUE(flags->metadata.feature_flags.agent_system_enabled);
  EXPECT_FALSE(flags->metadata.feature_flags.national_teams_enabled);

  // A number is not taken for a boolean, even 1. The message holds only the sentence; the position
  // is added by json::error_text, as in the next case.
  auto bad_flag = parse_save_envelope(envelope_text(
      R"({"save_schema_version": 1, "game_version_created": "a", "last_game_version_loaded": "a", "world_seed": 1,)"
      R"( "feature_flags": {"agent_system_enabled": 1}})",
      "{}"));
  ASSERT_FALSE(bad_flag.has_value());
  EXPECT_EQ(bad_flag.error().message, "invalid type: integer `1`, expected a boolean");

  // One bad element refuses the whole list. The -4 fills columns 152 and 153, so the fault is
  // placed at 154.
  auto bad_seed = parse_save_envelope(envelope_text(
      R"({"save_schema_version": 1, "game_version_created": "a", "last_game_version_loaded": "a", "world_seed": 1,)"
      R"( "country_generation_seeds": [3, -4]})",
      "{}"));
  ASSERT_FALSE(bad_seed.has_value());
  EXPECT_EQ(json::error_text(bad_seed.error()), "invalid value: integer `-4`, expected u64 at line 1 column 154");

  // A record may also be given as a list, its values taken in the order of its fields.
  auto history = parse_save_envelope(envelope_text(
      R"({"save_schema_version": 1, "game_version_created": "a", "last_game_version_loaded": "a", "world_seed": 1,)"
      R"( "migration_history": [[0, 1, "0.1.9", 1]]})",
      "{}"));
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(history->metadata.migration_history, (std::vector<MigrationRecord>{{0, 1, "0.1.9", 1}}));
}

// Builds a step that writes its marker into the payload's version, so a test can tell which step
// ran last. The marker is captured by value because the step outlives this call.
MigrationStep step(std::uint32_t from, std::uint32_t to, std::string marker) {
  return MigrationStep{from, to, [marker](Json payload, std::uint32_t) -> std::expected<Json, std::string> {
                         payload["version"] = marker;
                         return payload;
                       }};
}

TEST(SaveMigration, UpgradesAnOlderSchemaAndSaysSo) {
  const std::string text = envelope_text(metadata_with_schema("0"), payload_of_small_game());
  // Two steps start from the same schema, and the one registered first is used. Its marker ends up
  // as the loaded game's version.
  auto loaded = read_save_text(text, MigrationRegistry{step(0, 1, "first"), step(0, 1, "second")});
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(loaded->version, "first");
  // The notice goes in front of the game's own message, carries the game's day, 14, and names the
  // schema the file had before the upgrade.
  ASSERT_EQ(loaded->inbox.size(), 2u);
  EXPECT_EQ(loaded->inbox[0], (InboxItem{14, "Save upgraded",
                                         "This club was created in an older version (save schema v0). It was "
                                         "migrated forward and is ready to continue.",
                                         "system"}));

  auto envelope = parse_save_envelope(text);
  ASSERT_TRUE(envelope.has_value());
  auto migrated = migrate_save(std::move(*envelope), MigrationRegistry{step(0, 1, "x")}, loader_game_version);
  ASSERT_TRUE(migrated.has_value());
  EXPECT_TRUE(migrated->migrated);
  EXPECT_EQ(migrated->from_version, 0u);
  EXPECT_EQ(migrated->metadata.save_schema_version, 1u);
  // The version recorded is the loader's, in place of the "a" the file held, and the history entry
  // names it as well.
  EXPECT_EQ(migrated->metadata.last_game_version_loaded, "0.1.10");
  EXPECT_EQ(migrated->metadata.migration_history, (std::vector<MigrationRecord>{{0, 1, "0.1.10", 1}}));
}

TEST(SaveMigration, CurrentSchemaRecordsTheLoaderVersionButNoHistory) {
  auto envelope = parse_save_envelope(envelope_text(metadata_with_schema("1"), "{}"));
  ASSERT_TRUE(envelope.has_value());
  // The registered step starts at schema 0, so a save already at 1 passes it by. Only the last
  // loaded version changes.
  auto migrated = migrate_save(std::move(*envelope), MigrationRegistry{step(0, 1, "x")}, loader_game_version);
  ASSERT_TRUE(migrated.has_value());
  EXPECT_FALSE(migrated->migrated);
  EXPECT_EQ(migrated->metadata.last_game_version_loaded, "0.1.10");
  EXPECT_TRUE(migrated->metadata.migration_history.empty());
}

TEST(SaveMigration, FailuresNameTheStepOrTheMissingRoute) {
  MigrationRegistry failing{MigrationStep{0, 1, [](Json, std::uint32_t) -> std::expected<Json, std::string> {
                                            return std::unexpected("bad club");
                                          }}};
  // The empty payload would also be refused as a game for lacking `version`. That the step's
  // failure is reported instead shows that migration runs before decoding.
  auto loaded = read_save_text(envelope_text(metadata_with_schema("0"), "{}"), failing);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error(), "migration v0->v1 failed: bad club");

  // A step may cross more than one schema. This one goes from 0 to 2, where no step leads on to 3,
  // so the refusal names schema 2, the point reached, and not the starting 0.
  MigrationRegistry gap{step(0, 2, "x")};
  auto outcome = run_migrations(gap, Json::object(), 0, 3);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(fmt_save_error(outcome.error()), "no migration registered from schema v2 to v3");
  // A start above the target is refused as a save that is too new, not as a missing route.
  auto backwards = run_migrations(gap, Json::object(), 3, 1);
  ASSERT_FALSE(backwards.has_value());
  EXPECT_EQ(fmt_save_error(backwards.error()),
            "save is schema v3 but this build only supports up to v1; please update Veldmark");
  // The target is the caller's to choose and may lie past the current schema. Each step receives
  // the payload the last one returned, so "b" replaces "a" and two steps are counted.
  auto two_steps = run_migrations(MigrationRegistry{step(0, 1, "a"), step(1, 2, "b")}, Json::object(), 0, 2);
  ASSERT_TRUE(two_steps.has_value());
  EXPECT_EQ(two_steps->steps, 2u);
  EXPECT_EQ(two_steps->payload["version"], "b");
}

}  // namespace
}  // namespace veldmark
